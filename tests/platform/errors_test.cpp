/*
 * Checks the error layer: the text found for a number, what raise leaves in the exception and in
 * Err, and the handler behind endProgram. Err and the handler outlive a single test, so the tests
 * clear or put back what they change.
 */
#include "platform/errors.h"
#include "platform/os.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Errors, CatalogueTexts)
{
    struct Case {
        int number;
        const char* text;
    };
    const Case cases[] = {
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {42, "Application-defined or object-defined error"},
        {47, "Too many DLL application clients"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {70, "Permission denied"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {94, "Invalid use of Null"},
        {3021, "No current record."},
        {3024, "Could not find file."},
        {3044, "Not a valid path."},
        {3061, "Too few parameters."},
        {3265, "Item not found in this collection."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorText(c.number), QString::fromLatin1(c.text)) << c.number;
    // These numbers need a text of their own; its wording is left open.
    for (int n : {3022, 3078, 3356})
        EXPECT_FALSE(errorText(n).startsWith("Application-defined")) << n;
}

TEST(Errors, RaiseFillsErrAndThrows)
{
    Err.Clear();
    // Taken before the call, so the place expected below is this line and not the line of raise.
    const auto at = platform::SourceLocation::current();
    try {
        // The empty description and source are filled in, with the catalogue text and the
        // program's name.
        raise(53, {}, {}, at);
        FAIL() << "raise returned";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.description(), "File not found");
        EXPECT_EQ(e.source(), os::exeName());
    }
    EXPECT_EQ(Err.Number, 53);
    EXPECT_EQ(Err.Description, "File not found");
    // The place is the caller's, its file named from the tree's root.
    EXPECT_EQ(Err.Location, int(at.line()));
    EXPECT_EQ(Err.File, "tests/platform/errors_test.cpp");

    // Without a place given, the place is the line of the call.
    const int callLine = __LINE__ + 2;
    try {
        raise(3022, "Duplicate", "DAO.Recordset");
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.description(), "Duplicate");
        EXPECT_EQ(e.source(), "DAO.Recordset");
        EXPECT_EQ(int(e.where.line()), callLine);
    }
    EXPECT_EQ(Err.Location, callLine);
    Err.Clear();
    EXPECT_EQ(Err.Number, 0);
    EXPECT_TRUE(Err.Description.isEmpty());
}

TEST(Errors, EndProgramGoesThroughTheReplaceableHandler)
{
    int seen = -1;
    // The lambda refers to a local variable, so the previous handler must be back before the test
    // ends.
    auto previous = setEndProgramHandler([&](int code) { seen = code; });
    endProgram(3);
    EXPECT_EQ(seen, 3);
    setEndProgramHandler(previous);
}
