// The memory-image and dump columns of the register-type table.

#include "fixtures.h"
#include "link/register_types.h"

#include <gtest/gtest.h>

namespace {

// Checks the facts that steer memory images and dumps for each type, and which files a restore
// leaves out of the layout compare or does not send. Both tests run a table of sample codes
// through the lookups. Code 5000 has no row and must answer false throughout.
class DumpFacts : public testsupport::ScriptedTest {};

TEST_F(DumpFacts, ImageAndDumpRulesByType)
{
    // In these samples dumpSkipsPluFiles is set only where a dump is supported, while 1170 and
    // 1211 support one without skipping.
    const struct {
        int16_t code;
        bool split, pause, dump, skipsPluFiles;
    } cases[] = {
        {801, true, false, false, false},   {1020, true, false, false, false},  {1044, false, true, false, false},
        {1054, false, true, false, false},  {1170, false, false, true, false},  {1211, false, false, true, false},
        {1200, false, false, true, true},   {1300, false, false, true, true},   {3901, false, false, true, true},
        {1350, false, false, false, false}, {3999, false, false, false, false}, {5000, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const rvlink::regtypes::DumpFacts& f = rvlink::regtypes::dumpFacts(c.code);
        EXPECT_EQ(f.ramRowsSplit, c.split);
        EXPECT_EQ(f.ramJobPause, c.pause);
        EXPECT_EQ(f.dumpSupported, c.dump);
        EXPECT_EQ(f.dumpSkipsPluFiles, c.skipsPluFiles);
    }
}

TEST_F(DumpFacts, RestoreListsByType)
{
    // The two answers are separate: file 193 on 1210 is compared but not sent. The type matters
    // too, since the same file on 1300 is both compared and sent.
    const struct {
        int16_t code, file;
        bool notCompared, notSent;
    } cases[] = {
        {1170, 164, true, true}, {1210, 193, false, true},  {1170, 247, false, false}, {1300, 247, true, true},
        {1370, 252, true, true}, {1300, 193, false, false}, {3900, 247, false, true},  {3999, 179, true, true},
        {1200, 16, true, true},  {1044, 16, false, false},  {5000, 14, false, false},
    };
    for (const auto& c : cases) {
        // Joins type and file into one number for the failure message: 1170 and 164 give 1170164.
        SCOPED_TRACE(c.code * 1000 + c.file);
        EXPECT_EQ(rvlink::regtypes::restoreSkipsLayoutCompare(c.code, c.file), c.notCompared);
        EXPECT_EQ(rvlink::regtypes::restoreSkipsSection(c.code, c.file), c.notSent);
    }
}

}  // namespace
