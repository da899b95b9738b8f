#pragma once
// The parameter string a transport posts: fields "name=value" joined by "##".
// Inside names and values "%" is written "%25" and "#" is written "%23", so
// no value can end its field early or add a field of its own; the transport
// turns them back before the form goes out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct FormField {
    std::string name;
    std::string value;
};

// Adds the field `name`=`value` behind the ones in `params`.
void AppendFormField(std::string& params, std::string_view name, std::string_view value);

// The fields of a parameter string in order, split at each "##" and then at
// the first "="; nothing when a field has no "=".
std::optional<std::vector<FormField>> SplitFormFields(std::string_view params);

}  // namespace lumo
