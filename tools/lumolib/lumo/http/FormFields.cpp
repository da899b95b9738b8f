/*
 * Writes and reads the "##"-joined parameter string. Escaping every "#" leaves "##" free to mean
 * only a separator, so SplitFormFields can cut first and unescape each piece afterwards.
 */
#include "lumo/http/FormFields.h"

namespace lumo {

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c == '%') {
            out += "%25";
        } else if (c == '#') {
            out += "%23";
        } else {
            out += c;
        }
    }
}

// Only the two sequences AppendEscaped writes are turned back; any other "%" stays as it is.
std::string Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("%25")) {
            out += '%';
            // The loop's own increment skips the third character. Decoded output is not read
            // again, so "%2523" becomes "%23" and not "#".
            at += 2;
        } else if (rest.starts_with("%23")) {
            out += '#';
            at += 2;
        } else {
            out += text[at];
        }
    }
    return out;
}

}  // namespace

void AppendFormField(std::string& params, std::string_view name, std::string_view value) {
    if (!params.empty()) params += "##";
    AppendEscaped(params, name);
    params += '=';
    AppendEscaped(params, value);
}

std::optional<std::vector<FormField>> SplitFormFields(std::string_view params) {
    std::vector<FormField> fields;
    for (;;) {
        const size_t end = params.find("##");
        const std::string_view field = params.substr(0, end);
        const size_t equals = field.find('=');
        // An empty string, or one ending in "##", leaves a last field without "=" and so fails as
        // a whole. Later "=" signs belong to the value: "a=b=c" gives "a" and "b=c".
        if (equals == std::string_view::npos) return std::nullopt;
        fields.push_back({Unescaped(field.substr(0, equals)), Unescaped(field.substr(equals + 1))});
        if (end == std::string_view::npos) return fields;
        params.remove_prefix(end + 2);
    }
}

}  // namespace lumo
