/*
 * Converts memo text between a JSON list of insert operations ({"insert": text, "attributes":
 * {…}}) and runs of styled text. parse reads attributes through styleOf, which moves the four
 * boolean flags and a "#rrggbb" color into fields and keeps every other attribute in extra. encode
 * writes them back through attributesOf. Both go through normalized, which merges neighbouring
 * runs of equal style, gives each line break its own run and makes the text end in a line break.
 */
#include "core/memo/memo_pad_operations.h"

#include <cctype>

namespace lumaplan {

namespace {

using Json = nlohmann::ordered_json;

// Fixed order of the flags, so encode writes the attributes in a stable order: flags, then color,
// then extras.
constexpr const char* kFlagKeys[] = {"bold", "italic", "underline", "strike"};

bool* flagOf(MemoInlineStyle& style, std::string_view key) {
    if (key == "bold") return &style.bold;
    if (key == "italic") return &style.italic;
    if (key == "underline") return &style.underline;
    if (key == "strike") return &style.strike;
    return nullptr;
}

// Any key other than the first three reads strike; callers pass only kFlagKeys.
bool flagValue(const MemoInlineStyle& style, std::string_view key) {
    if (key == "bold") return style.bold;
    if (key == "italic") return style.italic;
    if (key == "underline") return style.underline;
    return style.strike;
}

std::optional<MemoInlineStyle> styleOf(const Json& attributes) {
    MemoInlineStyle style;
    for (const auto& [key, value] : attributes.items()) {
        // A flag set to false or to a non-boolean, and a color not in "#rrggbb" form, go to extra
        // untouched. So "bold": false is written back as it came.
        if (bool* flag = flagOf(style, key); flag && value.is_boolean() && value.get<bool>()) {
            *flag = true;
        } else if (key == "color" && value.is_string() && MemoPadOperations::isColorText(value.get<std::string>())) {
            style.color = value.get<std::string>();
        } else {
            style.extra[key] = value;
        }
    }
    // Always holds a value, which is why parse dereferences it without a check.
    return style;
}

Json attributesOf(const MemoInlineStyle& style) {
    Json attributes = Json::object();
    for (const char* key : kFlagKeys)
        if (flagValue(style, key)) attributes[key] = true;
    if (style.color) attributes["color"] = *style.color;
    for (const auto& [key, value] : style.extra.items())
        attributes[key] = value;
    return attributes;
}

// Empty text is dropped and equal styles merge, so two bold "a" runs become one bold "aa".
void append(std::vector<MemoTextRun>& out, std::string text, const MemoInlineStyle& style) {
    if (text.empty()) return;
    if (!out.empty() && out.back().style == style)
        out.back().text += text;
    else
        out.push_back({std::move(text), style});
}

}  // namespace

bool MemoPadOperations::isColorText(std::string_view text) {
    // Exactly '#' plus six hex digits in either case; "#fff" is rejected.
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

std::optional<std::vector<MemoTextRun>> MemoPadOperations::parse(std::string_view text) {
    // Without exceptions, malformed JSON yields a discarded value that is not an array, so it
    // gives nullopt.
    const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_array()) return std::nullopt;
    std::vector<MemoTextRun> runs;
    bool anyMap = false;
    for (const Json& element : json) {
        // Non-object elements are skipped, but a list with no object at all is rejected: [] gives
        // nullopt, while [1, {"insert":"a"}] gives "a" and "\n".
        if (!element.is_object()) continue;
        anyMap = true;
        const auto insert = element.find("insert");
        // A missing or non-string insert rejects the whole text, not just that element.
        if (insert == element.end() || !insert->is_string()) return std::nullopt;
        MemoInlineStyle style;
        if (const auto attributes = element.find("attributes"); attributes != element.end()) {
            // A null attributes member counts the same as an absent one.
            if (attributes->is_null()) {
                // no attributes
            } else if (!attributes->is_object()) {
                return std::nullopt;
            } else {
                style = *styleOf(*attributes);
            }
        }
        runs.push_back({insert->get<std::string>(), std::move(style)});
    }
    if (!anyMap) return std::nullopt;
    return normalized(runs);
}

std::vector<MemoTextRun> MemoPadOperations::normalized(const std::vector<MemoTextRun>& runs) {
    std::vector<MemoTextRun> out;
    for (const MemoTextRun& run : runs) {
        std::size_t start = 0;
        while (start < run.text.size()) {
            // Example: bold "ab\ncd" carrying a header extra gives "ab" (bold and header), "\n"
            // (header only), "cd" (bold and header), then a plain final "\n".
            const std::size_t nl = run.text.find('\n', start);
            if (nl == std::string::npos) {
                append(out, run.text.substr(start), run.style);
                break;
            }
            append(out, run.text.substr(start, nl - start), run.style);
            // A line break keeps only what the editor does not draw (block attributes such as a header).
            MemoInlineStyle lineStyle;
            lineStyle.extra = run.style.extra;
            append(out, "\n", lineStyle);
            start = nl + 1;
        }
    }
    // append never stores an empty run, so back() is safe here; empty input becomes a single plain
    // "\n".
    if (out.empty() || out.back().text.back() != '\n') append(out, "\n", MemoInlineStyle{});
    return out;
}

std::string MemoPadOperations::encode(const std::vector<MemoTextRun>& runs) {
    Json list = Json::array();
    for (const MemoTextRun& run : normalized(runs)) {
        Json op = Json::object();
        op["insert"] = run.text;
        // Plain runs are written with no attributes member at all.
        if (!run.style.isPlain()) op["attributes"] = attributesOf(run.style);
        list.push_back(std::move(op));
    }
    // The replace handler writes invalid UTF-8 as U+FFFD instead of throwing.
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace lumaplan
