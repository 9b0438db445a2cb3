// GLU record templates: the interpreter's field kinds and the look-up of a
// record type in each family's table.

#include "sales_fixture.h"

#include "common/output_files.h"
#include "sales/glu_hdlr.h"

#include <gtest/gtest.h>

namespace {

// Sets the register type and nothing else, which is all that the interpreter and the look-up tests
// below vary from case to case.
RegisterLayout ofType(int16_t type)
{
    RegisterLayout layout;
    layout.regtype = type;
    return layout;
}

TEST(GluTemplates, FieldKinds)
{
    const RegisterLayout layout = ofType(1170);
    // The first four characters of a record are its type and come out quoted, before any template
    // field is applied. An a field then takes ten characters, the last one a sign: 000000125C
    // gives 1.25, while 000000125D and 000000125B both give -1.25. A q field takes eight in the
    // same way, so 0000012F gives 12. Plain numbers count bytes and copy the hex text, and a
    // negative number skips that many bytes.
    struct Case {
        const char* record;
        const char* templ;
        const char* out;
    } cases[] = {
        {"0005000000125C0000000000000000000000000000000000000000", "a,a,a,a,a", R"("0005",1.25,0,0,0,0)"},
        {"0003000000125D000000125B000000125C0000000000", "a,a,a,a", R"("0003",-1.25,-1.25,1.25,0)"},
        {"00030000012F", "q", R"("0003",12)"},
        {"0003A5", "*2", R"("0003","10100101")"},
        {"00034142000041422020", "s4,s4", R"("0003","AB","AB")"},
        {"000341422", "s3", R"("0003","")"},  // an odd count: empty
        {"0003112233445566778899AABB", "-9,1", R"("0003",AA)"},
        {"0003ABCDEF", "2,!", R"("0003",ABCD,"EF")"},
        {"0003123456789012345678901234567890"
         "1234",
         "d,t,%,u", R"("0003",123456,7890,1234567890,"12345678901234")"},
        {"00031234", "3,a,q,*4,s2", R"("0003",1234,0,0,"00000000","")"},  // past the end
        {"0003ABCD", " 1 , , 1", R"("0003",AB)"},                         // an empty template field ends the list
        // A register's text stays one field of one line: quotes doubled,
        // line breaks (CR LF, CR, LF) as blanks.
        {"0005" "4142220D0A22303030352C2C39393939392220", "s19", R"("0005","AB"" ""0005,,99999""")"},
        {"0005" "410D420A430D0A0D44", "s9", R"("0005","A B C  D")"},
        {"0005" "2222", "s2", R"("0005","""""")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseGLUstring(layout, QString::fromLatin1(c.record), QString::fromLatin1(c.templ)),
                  QString::fromLatin1(c.out))
            << c.record << " " << c.templ;
}

// The same field code may take a different number of characters, or print differently, depending
// on the register type. A wrong width would shift every field after it, so records here are cut
// just long enough to show it.
TEST(GluTemplates, WidthsByFamily)
{
    // "*1" raw on 1170 and 1210 only.
    EXPECT_EQ(parseGLUstring(ofType(1170), QStringLiteral("01003C"), QStringLiteral("*1")),
              QStringLiteral("\"0100\",3C"));
    // 3C comes out in binary as 00111100 here, against the bare 3C of the 1170 above.
    EXPECT_EQ(parseGLUstring(ofType(1171), QStringLiteral("01003C"), QStringLiteral("*1")),
              QStringLiteral("\"0100\",\"00111100\""));
    // "*20" is ten characters wide on the 1370 and 3900 families.
    const QString rec = QStringLiteral("0100") + QStringLiteral("FFFFFFFFFF");
    EXPECT_EQ(parseGLUstring(ofType(1370), rec, QStringLiteral("*20")),
              QStringLiteral("\"0100\",\"%1\"").arg(QString(40, QLatin1Char('1'))));
    // On the 1170 the field takes only two characters, FF, so the 2 after it still finds FFFF to
    // copy.
    EXPECT_EQ(parseGLUstring(ofType(1170), rec, QStringLiteral("*20,2")), QStringLiteral("\"0100\",\"11111111\",FFFF"));
    // "#" widths: 4 or 2 by family and number.
    EXPECT_EQ(parseGLUstring(ofType(1170), QStringLiteral("0001F00F"), QStringLiteral("#3")),
              QStringLiteral("\"0001\",\"1111000000001111\""));
    // Two characters for each field: F0 first, then 0F. The 1370 below takes all four with a
    // single #4.
    EXPECT_EQ(parseGLUstring(ofType(1170), QStringLiteral("0001F00F"), QStringLiteral("#4,#4")),
              QStringLiteral("\"0001\",\"11110000\",\"00001111\""));
    EXPECT_EQ(parseGLUstring(ofType(1370), QStringLiteral("0001F00F"), QStringLiteral("#4")),
              QStringLiteral("\"0001\",\"1111000000001111\""));
    EXPECT_EQ(parseGLUstring(ofType(1300), QStringLiteral("0001F00F"), QStringLiteral("#47")),
              QStringLiteral("\"0001\",\"1111000000001111\""));
}

// The expected text "!" is also what an unlisted type gets. That template prints the rest of the
// record as one quoted text, so an unknown record still yields a line.
TEST(GluTemplates, LookupByExactTypeThenGroups)
{
    struct Case {
        int16_t type;
        const char* record;
        const char* templ;
    } cases[] = {
        {1170, "B000", "*1,3,u,q,a,q,q,*2,*3,*4,*5,*6,*10,*11,*13,3,*12,*9"},
        {1170, "B80A", "c,s16,-11,a,*12,*9"},
        {1170, "1477", "-15,a,-8,*7,-10,*12,*9"},
        {1170, "0004", "a,a,a,a,a"},
        {1170, "0213", "*1,3,-7,q,a,q,q,*2,*3,*4,*5,*6,*10,-1,*13,-3,*12,*9"},
        {1170, "0007", "!"},
        {1170, "0000", "!"},
        {1350, "4000", "-1,2,-12,a,-19,*12,*9"},
        {1350, "4720", "a,-11,%,17,*9,*11,*14,-6"},
        {1350, "4A00", "-8,a,-8,*7,-16,*9,*11,*14,-6"},
        {1370, "4A00", "!"},  // no 4096-type groups outside the 1350 family
        {1370, "4710", "16,2,12,d,1,t,-2,*9,*11,*14,-6"},
        {3900, "4710", "!"},
        {3900, "4721", "!"},
        {3900, "0003", "a,a,a,a,a,a,a"},
        {3900, "2C00", "-4,q,-30,*9,*11,*14,-6,5"},
        {3900, "1100", "-4,q,-30,*9,*11,*14,-6"},
        {3900, "7080", "-4,q,a,-25,*9,*11,*14,-6"},
        {1370, "7080", "!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gluTemplate(ofType(c.type), QString::fromLatin1(c.record)), QString::fromLatin1(c.templ))
            << c.type << " " << c.record;
    // T-Log: BC00 to BC02 only; the others of the group go on to no entry.
    EXPECT_EQ(gluTemplate(ofType(1300), QStringLiteral("BC02"), true), QStringLiteral("c,s20,-3"));
    // One past the last accepted T-Log number, next to BC02 above, which pins the upper end of the
    // range.
    EXPECT_EQ(gluTemplate(ofType(1300), QStringLiteral("BC03"), true), QStringLiteral("!"));
    EXPECT_EQ(gluTemplate(ofType(1300), QStringLiteral("0215"), true), QStringLiteral("*1,u,q,a,a,-3,1,*2,*4,*3,*21"));
    // A whole record through its family's procedure.
    EXPECT_EQ(
        process1170GLU(ofType(1170), QStringLiteral("0005000000125C00000100000000000000000000000000000000000000")),
        QStringLiteral("\"0005\",1.25,10,0,0,0"));
    // The three characters left after the type come out unchanged; an odd count matters to the s
    // fields but not to this one.
    EXPECT_EQ(process1370GLU(ofType(1370), QStringLiteral("0007ABC")), QStringLiteral("\"0007\",\"ABC\""));
}

class GluHandler : public salestest::SalesFixture {};

// Feeds a header and one record block through the dispatcher and reads back the lines written. The
// header sets a 3-byte label and one 28-byte field, so each record in the block is 6 characters of
// label followed by 56 of data.
TEST_F(GluHandler, LinesFromRecordedPackets)
{
    comms_t& ct = currentComms;
    ct.layout.setRegisterNumber(QStringLiteral("000012"));
    ct.layout.regtype = 1170;
    ct.link.commsType = commsHttp;
    OutputFileName = dataFile(QStringLiteral("glu.csv"));
    ASSERT_TRUE(createOutputFile());
    // In the first record the opening a fields are 0000001250 and 0000000010. Their last character
    // is the sign place, which leaves 1.25 and 0.01. The second record has no template of its own,
    // so FF and the 50 padding zeros come out as one text.
    QList<QByteArray> packets{header(145, 1, 3, {28}),
                              block({"001234" + QByteArray("0005000000125000000000100C").leftJustified(56, '0'),
                                     "000099" + QByteArray("0007FF").leftJustified(56, '0')})};
    // The header must go in first, as packet 0, because the block itself carries no field sizes.
    for (int i = 0; i < packets.size(); ++i)
        EXPECT_EQ(rvlink::handler_dispatch(ct, 29, i, packets[i]), 0);
    // Closed before it is read back, so that lines still in a buffer reach the file.
    ASSERT_TRUE(closeOutputFile());
    EXPECT_EQ(QString::fromLatin1(readFile(OutputFileName)),
              QStringLiteral("001234,\"0005\",1.25,0.01,0,0,0\r\n000099,\"0007\",\"FF%1\"\r\n")
                  .arg(QString(50, QLatin1Char('0'))));
    EXPECT_EQ(ct.link.packetCount, 2);
}

}  // namespace
