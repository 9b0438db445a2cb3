#pragma once
// A fresh fault kit in a temporary program folder, with a fixed clock and
// memory figures, and the end of the program recorded instead of done.

#include "fixtures.h"
#include "faults/mod_fail_safe.h"
#include "platform/errors.h"

#include <QByteArray>
#include <QString>
#include <vector>

class KitTest : public testsupport::TempFolders {
protected:
    void SetUp() override;
    void TearDown() override;

    void writeIni(const QByteArray& text);
    QByteArray readLog();                          // the error log of the kit settings
    static QByteArray crlf(const QByteArray& lf);  // "\n" -> "\r\n"
    // The fatal message of the fault to come is answered (every fault that ends the program shows it).
    void answerFatalMessage();

public:
    static qint64 timerMs;  // the kit's millisecond timer

protected:
    std::vector<int> endCodes;  // each call of the end of the program
    platform::EndProgramHandler savedEnd_;
    QString iniPath() const;
};
