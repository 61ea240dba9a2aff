/*
 * Tests that the memo pad codec turns a stored memo into a QTextDocument and writes it back.
 * roundTrip decodes into a fresh document and encodes that document again, so a string that comes
 * back unchanged is one the codec reads and writes the same way. The cases cover operation lists
 * already in the encoder's own shape, texts that the decoder shows as plain text, formatted runs
 * that hold line breaks, and the order of attributes.
 */
#include "ui/memo/memo_pad_codec.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace lumaplan {
namespace {

// A new document on each call means no content from an earlier case can reach the encoded result.
QString roundTrip(const QString& stored) {
    QTextDocument document;
    MemoPadCodec::decodeToDocument(stored, document);
    return MemoPadCodec::encodeDocument(document);
}

// Each form must come back unchanged, so the encoder has to keep lower-case colour text, link and
// header attributes, an explicit false, escaped quotes and backslashes, tabs, text outside ASCII,
// and empty lines.
TEST(MemoPadCodecTest, WrittenFormsComeBackByteForByte) {
    const char* forms[] = {
        R"([{"insert":"\n"}])",
        R"([{"insert":"hello\n"}])",
        R"([{"insert":"a "},{"insert":"bold","attributes":{"bold":true}},{"insert":" b\n"}])",
        R"([{"insert":"all","attributes":{"bold":true,"italic":true,"underline":true,"strike":true,"color":"#FF5252"}},{"insert":"\n"}])",
        R"([{"insert":"lower case colour","attributes":{"color":"#ff5252"}},{"insert":"\n"}])",
        R"([{"insert":"line one\n\n"},{"insert":"two","attributes":{"italic":true}},{"insert":"\n\n"}])",
        R"([{"insert":"한국語 😀 émoji","attributes":{"strike":true}},{"insert":"\n"}])",
        R"([{"insert":"a link","attributes":{"link":"https://example.com"}},{"insert":"\n"}])",
        R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}},{"insert":"body\n"}])",
        R"([{"insert":"kept","attributes":{"bold":false}},{"insert":"\n"}])",
        R"([{"insert":"quote \"x\" \\ tab\t"},{"insert":"end","attributes":{"color":"#000000"}},{"insert":"\n"}])",
    };
    // The form is streamed into the failure message so a broken case names itself.
    for (const char* form : forms)
        EXPECT_EQ(roundTrip(QString::fromUtf8(form)), QString::fromUtf8(form)) << form;
}

// In these cases a text that is not a usable operation list is shown exactly as stored, and white
// space alone gives an empty document. An array that mixes other values with insert objects keeps
// the inserts ("kept"). An array whose only entries are not text inserts, or whose attributes are
// not an object, is shown raw.
TEST(MemoPadCodecTest, OtherTextsShowAsPlainTextOrAnEmptyDocument) {
    struct Case {
        const char* stored;
        const char* shown;  // the editor's plain text
    };
    const Case cases[] = {
        {"word", "word"},
        {"two\nlines\n", "two\nlines"},
        {"[]", "[]"},
        {"[1, 2, 3]", "[1, 2, 3]"},
        {"{\"insert\":\"x\\n\"}", "{\"insert\":\"x\\n\"}"},
        {"[{\"delete\":3}]", "[{\"delete\":3}]"},
        {"[{\"insert\":{\"image\":\"a.png\"}}]", "[{\"insert\":{\"image\":\"a.png\"}}]"},
        {"[{\"insert\":\"x\",\"attributes\":3}]", "[{\"insert\":\"x\",\"attributes\":3}]"},
        {"   \n\t ", ""},
        {"", ""},
        {"[1, {\"insert\":\"kept\\n\"}, \"x\"]", "kept"},
        {"[{\"insert\":\"no final break\"}]", "no final break"},
    };
    for (const Case& c : cases) {
        QTextDocument document;
        MemoPadCodec::decodeToDocument(QString::fromUtf8(c.stored), document);
        EXPECT_EQ(document.toPlainText(), QString::fromUtf8(c.shown)) << c.stored;
        // Checks that plain-text fallbacks carry no bold: the first block is either empty (its
        // fragment iterator is at its end) or its first fragment is not bold.
        EXPECT_TRUE(document.begin().begin().atEnd() ||
                    !document.begin().begin().fragment().charFormat().font().bold())
            << c.stored;
    }
    // White space alone is an empty document, whose written form is one line break.
    EXPECT_EQ(roundTrip(QStringLiteral("  \n ")), QStringLiteral(R"([{"insert":"\n"}])"));
    // Plain text is written back as operations.
    EXPECT_EQ(roundTrip(QStringLiteral("word")), QStringLiteral(R"([{"insert":"word\n"}])"));
}

// A formatted insert of "a\nb" becomes two blocks, each keeping the run's formats, and the encoder
// writes both line breaks as inserts without attributes.
TEST(MemoPadCodecTest, DecodedFormatsReachTheEditorAndFormattedLineBreaksAreNormalised) {
    QTextDocument document;
    MemoPadCodec::decodeToDocument(
        QString::fromUtf8(R"([{"insert":"a\nb","attributes":{"bold":true,"color":"#448AFF"}},{"insert":"\n"}])"), document);
    EXPECT_EQ(document.blockCount(), 2);
    const QTextCharFormat first = document.begin().begin().fragment().charFormat();
    // Either font flag or weight counts as bold, since both can show up in the format.
    EXPECT_TRUE(first.font().bold() || first.fontWeight() > QFont::Normal);
    EXPECT_EQ(first.foreground().color(), QColor(0x44, 0x8A, 0xFF));
    EXPECT_EQ(MemoPadCodec::encodeDocument(document),
              QString::fromUtf8(R"([{"insert":"a","attributes":{"bold":true,"color":"#448AFF"}},{"insert":"\n"},)"
                                R"({"insert":"b","attributes":{"bold":true,"color":"#448AFF"}},{"insert":"\n"}])"));
}

// Whatever the stored order, the encoder writes bold before italic, so both inputs encode to b.
TEST(MemoPadCodecTest, AttributeOrderOfTheStoredTextDoesNotMatter) {
    const QString a = QString::fromUtf8(R"([{"insert":"x","attributes":{"italic":true,"bold":true}},{"insert":"\n"}])");
    const QString b = QString::fromUtf8(R"([{"insert":"x","attributes":{"bold":true,"italic":true}},{"insert":"\n"}])");
    EXPECT_EQ(roundTrip(a), b);
    EXPECT_EQ(roundTrip(b), b);
}

}  // namespace
}  // namespace lumaplan
