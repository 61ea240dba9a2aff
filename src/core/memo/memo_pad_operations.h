#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaplan {

// The inline look of a run of memo pad text. Attributes the editor does not draw are kept as they
// came (`extra`, a JSON object in stored key order) so that a document saved again loses nothing.
struct MemoInlineStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // "#" and six hexadecimal digits, kept as written.
    std::optional<std::string> color;
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();

    bool isPlain() const { return !bold && !italic && !underline && !strike && !color && extra.empty(); }
    friend bool operator==(const MemoInlineStyle&, const MemoInlineStyle&) = default;
};

// One run of text with one style. Line breaks are text like any other character.
struct MemoTextRun {
    std::string text;
    MemoInlineStyle style;
    friend bool operator==(const MemoTextRun&, const MemoTextRun&) = default;
};

// The stored form of the memo pad: a JSON list of insert operations,
//   [{"insert":"Hello "},{"insert":"world","attributes":{"bold":true,"color":"#FF5252"}},{"insert":"\n"}]
// Formatted runs carry "attributes": "bold", "italic", "underline", "strike" set to true and "color"
// set to a colour text; any other attribute, or a known one with another value, travels in `extra`.
//
// Line breaks carry no drawn inline attributes in the written form (only kept `extra` ones) (a formatted run that spans lines is
// written as one operation per line piece), and neighbouring runs of the same style are merged, so
// the written form of a document is unique: writing what was read from a written text gives that
// text back byte for byte.
class MemoPadOperations {
public:
    // The runs of a stored text, or nothing when the text is to be shown as plain text: not JSON, not
    // a list, a list without any map, or a map the editor cannot take (no "insert", an "insert" that is
    // not text, "attributes" that is not a map). List elements that are not maps are skipped. A
    // document that does not end in a line break gets one.
    static std::optional<std::vector<MemoTextRun>> parse(std::string_view text);

    // The JSON text of the runs (compact, non-ASCII written as is). The runs are normalised first:
    // empty runs dropped, attributes taken off line breaks, neighbours of one style merged, and a line
    // break appended when the last run does not end in one.
    static std::string encode(const std::vector<MemoTextRun>& runs);

    // The same normalisation, for comparing documents.
    static std::vector<MemoTextRun> normalized(const std::vector<MemoTextRun>& runs);

    // "#" and six hexadecimal digits (either case).
    static bool isColorText(std::string_view text);
};

}  // namespace lumaplan
