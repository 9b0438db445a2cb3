#pragma once
// A tools fixture whose program database lies where a storage fault can be
// made under it (testsupport::StorageFaults, the test's parameter): opened
// again with the short busy wait, on a small disk of its own for a full disk,
// and put back afterwards. endedWith records a program end (-1: none).

#include "storage_faults.h"

#include "database/database_access.h"
#include "platform/errors.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

template <class Base>
class StorageFaultFixture : public Base, public ::testing::WithParamInterface<testsupport::StorageFault> {
protected:
    void SetUp() override
    {
        Base::SetUp();
        savedEnd_ = platform::setEndProgramHandler([this](int code) { endedWith = code; });
        fault_ = std::make_unique<testsupport::StorageFaults>(this->GetParam(), this->dataFile(QStringLiteral("disk")));
        if (!fault_->available())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        original_ = currentDatabasePath;
        moveDatabase(fault_->placed(currentDatabasePath));
    }
    void TearDown() override
    {
        if (fault_) {
            fault_->release();
            if (!original_.isEmpty())
                moveDatabase(original_);
            fault_.reset();
        }
        platform::setEndProgramHandler(savedEnd_);
        Base::TearDown();
    }

    std::unique_ptr<testsupport::StorageFaults> fault_;
    int endedWith = -1;

private:
    void moveDatabase(const QString& to)
    {
        CloseVeltraDbase();
        if (to != currentDatabasePath) {
            QFile::remove(to);
            ASSERT_TRUE(QFile::copy(currentDatabasePath, to));
        }
        currentDatabasePath = to;
        ASSERT_TRUE(OpenVeltraDbase(false));
    }

    QString original_;
    platform::EndProgramHandler savedEnd_;
};
