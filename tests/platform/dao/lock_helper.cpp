// Holds a database open in a second process: lock_helper <path> shared|exclusive <ready-file>
// Writes the ready file once open (or "ERR <n>"), then waits until it is deleted.
#include "platform/dao/dao.h"
#include "platform/errors.h"

#include <QFile>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    using namespace platform::dao;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const bool exclusive = QByteArray(argv[2]) == "exclusive";
    const QString ready = QString::fromLocal8Bit(argv[3]);
    DatabasePtr db;
    QByteArray state = "OK";
    try {
        db = DBEngine().Workspaces(0).OpenDatabase(path, exclusive, false);
    } catch (const platform::RuntimeError& e) {
        state = "ERR " + QByteArray::number(e.number());
    }
    {
        QFile f(ready + QStringLiteral(".tmp"));
        f.open(QIODevice::WriteOnly);
        f.write(state);
    }
    QFile::rename(ready + QStringLiteral(".tmp"), ready);
    if (!db)
        return 1;
    for (int i = 0; i < 3000 && QFile::exists(ready); ++i)
        usleep(10000);  // up to 30 s
    db->Close();
    return 0;
}
