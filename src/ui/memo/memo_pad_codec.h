#pragma once

#include <QString>
#include <vector>

#include "core/memo/memo_pad_operations.h"

class QTextDocument;

namespace lumaplan {

// Between the memo pad's stored text and the editor's document. The stored form is the JSON list of
// insert operations of MemoPadOperations; a stored value that is not such a list is shown as plain
// text, and white space alone is an empty document. Attributes the editor does not draw ride along
// on the text (and, for line breaks, on the line) so that saving again writes them back.
class MemoPadCodec {
public:
    // The JSON text of the document's operation list.
    static QString encodeDocument(const QTextDocument& document);
    // Replaces the document's content with the decoded text.
    static void decodeToDocument(const QString& text, QTextDocument& document);

    static std::vector<MemoTextRun> runsOf(const QTextDocument& document);
    static void setRuns(const std::vector<MemoTextRun>& runs, QTextDocument& document);
};

}  // namespace lumaplan
