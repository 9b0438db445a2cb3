#include "db_engine.h"

#include "platform/dao/dao.h"

namespace testsupport {

void resetEngineToAdmin()
{
    auto& engine = platform::dao::DBEngine();
    engine.reset();
    engine.SystemDB(QString());
    engine.DefaultUser(QStringLiteral("Admin"));
    engine.DefaultPassword(QString());
}

}  // namespace testsupport
