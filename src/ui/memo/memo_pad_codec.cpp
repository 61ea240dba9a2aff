/*
 * Converts between a QTextDocument and the run list of MemoPadOperations. runsOf walks blocks and
 * fragments, turning each fragment's format into a MemoInlineStyle, and ends every block with a
 * "\n" run that carries the block's extra attributes. setRuns reverses this, inserting each run's
 * text and starting a new block at each line break. Two user properties carry what the editor
 * cannot draw: the colour text as stored, and a JSON object of other attributes. decodeToDocument
 * chooses between an empty document, parsed runs and plain text.
 */
#include "ui/memo/memo_pad_codec.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace lumaplan {

namespace {

using Json = nlohmann::ordered_json;

// Attributes kept for the round trip: the stored colour text as written, and those not drawn.
constexpr int kColorTextProperty = QTextFormat::UserProperty + 11;
// Rendering ignores these properties, but they stay on the text, so loading and then saving writes
// the same values back.
constexpr int kExtraProperty = QTextFormat::UserProperty + 12;

QTextCharFormat charFormatOf(const MemoInlineStyle& style) {
    QTextCharFormat format;
    if (style.bold)
        format.setFontWeight(QFont::Bold);
    if (style.italic)
        format.setFontItalic(true);
    if (style.underline)
        format.setFontUnderline(true);
    if (style.strike)
        format.setFontStrikeOut(true);
    if (style.color) {
        // Both the drawn colour and its original text are kept; styleOf prefers the text while it
        // still names the same colour.
        format.setForeground(QColor(QString::fromStdString(*style.color)));
        format.setProperty(kColorTextProperty, QString::fromStdString(*style.color));
    }
    if (!style.extra.empty())
        format.setProperty(kExtraProperty, QString::fromStdString(style.extra.dump()));
    return format;
}

Json extraOf(const QTextFormat& format) {
    if (!format.hasProperty(kExtraProperty))
        return Json::object();
    // Parsing with exceptions off yields a discarded value on bad JSON. That value is not an
    // object, so malformed or non-object data becomes an empty object.
    Json extra = Json::parse(format.stringProperty(kExtraProperty).toStdString(), nullptr, false);
    return extra.is_object() ? extra : Json::object();
}

MemoInlineStyle styleOf(const QTextCharFormat& format) {
    MemoInlineStyle style;
    style.bold = format.fontWeight() > QFont::Normal;
    style.italic = format.fontItalic();
    style.underline = format.fontUnderline();
    style.strike = format.fontStrikeOut();
    // Only an explicitly set, non-empty brush counts, so uncoloured text yields no colour
    // attribute rather than the default colour.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        const QColor colour = format.foreground().color();
        const QString written = format.stringProperty(kColorTextProperty);
        // For example, stored "#ff5252" that still draws that colour is kept as written. If the
        // text was recoloured, the stored text no longer matches, and the new colour is written as
        // upper-case "#RRGGBB".
        style.color = (!written.isEmpty() && QColor(written) == colour)
                          ? written.toStdString()
                          : colour.name(QColor::HexRgb).toUpper().toStdString();
    }
    style.extra = extraOf(format);
    return style;
}

}  // namespace

std::vector<MemoTextRun> MemoPadCodec::runsOf(const QTextDocument& document) {
    std::vector<MemoTextRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // Soft line breaks inside a block are written as line breaks.
            QString text = fragment.text();
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            runs.push_back({text.toStdString(), styleOf(fragment.charFormat())});
        }
        // The run that ends a block carries only the block's extras, with no character style.
        MemoInlineStyle lineStyle;
        lineStyle.extra = extraOf(block.blockFormat());
        runs.push_back({"\n", lineStyle});
    }
    return MemoPadOperations::normalized(runs);
}

QString MemoPadCodec::encodeDocument(const QTextDocument& document) {
    return QString::fromStdString(MemoPadOperations::encode(runsOf(document)));
}

void MemoPadCodec::setRuns(const std::vector<MemoTextRun>& input, QTextDocument& document) {
    const std::vector<MemoTextRun> runs = MemoPadOperations::normalized(input);
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const MemoTextRun& run = runs[i];
        const QString text = QString::fromStdString(run.text);
        const QTextCharFormat format = charFormatOf(run.style);
        qsizetype start = 0;
        // Using <= lets a run that ends in "\n" come round once more with start equal to the size.
        // indexOf then returns -1, nothing is inserted and the loop ends. Example: "ab\ncd"
        // inserts "ab", starts a new block, then inserts "cd".
        while (start <= text.size()) {
            const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
            const qsizetype end = nl < 0 ? text.size() : nl;
            if (end > start)
                cursor.insertText(text.mid(start, end - start), format);
            if (nl < 0)
                break;
            // A line-break run's extras go on the block that the break ends, which is where runsOf
            // reads them from.
            if (!run.style.extra.empty()) {
                QTextBlockFormat line = cursor.blockFormat();
                line.setProperty(kExtraProperty, QString::fromStdString(run.style.extra.dump()));
                cursor.setBlockFormat(line);
            }
            // The document's own end is its last line break.
            const bool last = i + 1 == runs.size() && nl + 1 == text.size();
            // runsOf emits a "\n" for every block, including the last. Inserting a block for that
            // final break would add an empty line on every load-and-save round trip.
            if (!last)
                cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            start = nl + 1;
        }
    }
    cursor.endEditBlock();
}

void MemoPadCodec::decodeToDocument(const QString& text, QTextDocument& document) {
    qsizetype first = 0;
    while (first < text.size() && text.at(first).isSpace())
        ++first;
    // Empty or whitespace-only text clears the document without parsing.
    if (first == text.size()) {
        document.clear();
        return;
    }
    if (auto runs = MemoPadOperations::parse(text.toStdString())) {
        setRuns(*runs, document);
        return;
    }
    // Plain text: the document ends in the text's own final line break, or in an added one.
    QString plain = text;
    // Dropping one trailing newline keeps round trips stable: "a\n" and "a" both show the single
    // line "a".
    if (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    document.clear();
    QTextCursor cursor(&document);
    cursor.insertText(plain, QTextCharFormat());
}

}  // namespace lumaplan
