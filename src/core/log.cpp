/*
 * Masks credentials in log lines and sends each line to one process-wide destination.
 * redactSecrets scans the line left to right and tries three rules at each position, in order: a
 * "bearer " prefix, a JSON Web Token starting "eyJ" at a token boundary, then a name followed by
 * "=", a JSON member separator or ": " whose name ends in a secret word. Where no rule applies it
 * copies one character. logLine redacts first, then under the mutex hands the text to the sink set
 * by setLogSink, or writes it to standard error.
 */
#include "core/log.h"

#include <cctype>
#include <cstdio>
#include <mutex>
#include <string>

#include "core/log_redaction.h"

namespace lumaplan {

namespace {

// Guards g_sink and is held while the sink runs, so sink calls never overlap and a sink is never
// swapped mid-call.
std::mutex g_mutex;
LogSink g_sink;

// Replaces only the value; the name and separator stay, so "key=abc" becomes "key=…".
constexpr std::string_view kMask = "…";

// Characters of base64, base64url and percent-encoded values; a value ends at a space, quote,
// comma or '&', so in "key=abc&v=2" only "abc" is masked.
bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '~' ||
           c == '+' || c == '/' || c == '=' || c == '%';
}

// `word` must already be lowercase, because only `text` is folded; fewer than word.size()
// characters left gives false.
bool lowerStartsWith(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i])
            return false;
    }
    return true;
}

// Names whose values are credentials, as query parameters ("key=…") or JSON members ("idToken": "…").
// Matched case-insensitively at the end of the name, so "refresh_token", "idToken" and "apiKey" count.
bool isSecretName(std::string_view name) {
    // Any name with such an ending counts, so "monkey" matches "key" as "apikey" does.
    std::string lower;
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view tail : {"key", "token", "secret", "password", "authorization"}) {
        if (lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::string redactSecrets(std::string_view line) {
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        // "Bearer <token>"
        if (lowerStartsWith(line, i, "bearer ")) {
            // Keeps "Bearer " in its original case; with no token characters after it, as at the
            // end of a line, no mask is added.
            out.append(line.substr(i, 7));
            i += 7;
            std::size_t end = i;
            while (end < line.size() && isTokenChar(line[end]))
                ++end;
            if (end > i)
                out.append(kMask);
            i = end;
            continue;
        }
        // A JSON Web Token anywhere: "eyJ…" base64url parts joined by dots.
        if (line.compare(i, 3, "eyJ") == 0 && (i == 0 || !isTokenChar(line[i - 1]))) {
            // Because of the boundary check, an "eyJ" inside a longer word is left alone. The
            // whole run of token characters, dots included, becomes one mask, so all three parts
            // of a token go at once.
            std::size_t end = i;
            while (end < line.size() && isTokenChar(line[end]))
                ++end;
            out.append(kMask);
            i = end;
            continue;
        }
        // name=value (query parameters, form bodies) and "name": "value" (JSON).
        if (std::isalpha(static_cast<unsigned char>(line[i])) && (i == 0 || !isTokenChar(line[i - 1]))) {
            // Example: in "?api_key=abc&v=2" the name is "api_key" and the value "abc", which
            // gives "?api_key=…&v=2".
            std::size_t nameEnd = i;
            while (nameEnd < line.size() &&
                   (std::isalnum(static_cast<unsigned char>(line[nameEnd])) || line[nameEnd] == '_')) {
                ++nameEnd;
            }
            const std::string_view name = line.substr(i, nameEnd - i);
            // npos means no recognised separator, so the name is copied as ordinary text.
            std::size_t valueStart = std::string_view::npos;
            if (nameEnd < line.size() && line[nameEnd] == '=') {
                valueStart = nameEnd + 1;
            } else if (nameEnd + 1 < line.size() && line[nameEnd] == '"' && i > 0 && line[i - 1] == '"') {
                // Needs a quote before and after the name, then ':' and an opening quote, spaces
                // allowed. The value starts after that quote, so the closing quote survives:
                // "idToken": "…".
                std::size_t j = nameEnd + 1;
                while (j < line.size() && line[j] == ' ')
                    ++j;
                if (j < line.size() && line[j] == ':') {
                    ++j;
                    while (j < line.size() && line[j] == ' ')
                        ++j;
                    if (j < line.size() && line[j] == '"')
                        valueStart = j + 1;
                }
            } else if (nameEnd + 1 < line.size() && line[nameEnd] == ':' && line[nameEnd + 1] == ' ') {
                // name: value, as a person writes it ("link key: K7Q2-…").
                std::size_t j = nameEnd + 1;
                while (j < line.size() && line[j] == ' ')
                    ++j;
                valueStart = j;
            }
            if (valueStart != std::string_view::npos && isSecretName(name)) {
                out.append(line.substr(i, valueStart - i));
                // "Authorization: Bearer …": the bearer rule masks the token itself.
                if (lowerStartsWith(line, valueStart, "bearer ")) {
                    // Resuming at the value lets the bearer rule on the next pass keep "Bearer "
                    // and mask the token, giving "Authorization: Bearer …".
                    i = valueStart;
                    continue;
                }
                std::size_t end = valueStart;
                while (end < line.size() && isTokenChar(line[end]))
                    ++end;
                // An empty value, as in "key=&x", gets no mask.
                if (end > valueStart)
                    out.append(kMask);
                i = end;
                continue;
            }
            out.append(name);
            i = nameEnd;
            continue;
        }
        out += line[i++];
    }
    return out;
}

void logLine(std::string_view line) {
    // Redacting before taking the lock keeps the scan outside the critical section.
    std::string text = redactSecrets(line);
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        // A sink receives the line without a newline; only the standard-error path appends one.
        g_sink(text);
        return;
    }
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(g_mutex);
    // The caller gets the old sink back and can restore it later. An empty sink tests false in
    // logLine, which sends lines to standard error again.
    LogSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

}  // namespace lumaplan
