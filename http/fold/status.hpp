// The status table: one StatusCode constant per known code and the reason
// phrase of each. statusCode200 is the model's own constant (model.hpp).
#pragma once

#include <string>
#include <string_view>

#include "http/model/model.hpp"

namespace zubrell::http {

inline const StatusCode statusCode100{'1', "00"};
inline const StatusCode statusCode101{'1', "01"};
// statusCode200 comes with the model.
inline const StatusCode statusCode201{'2', "01"};
inline const StatusCode statusCode202{'2', "02"};
inline const StatusCode statusCode203{'2', "03"};
inline const StatusCode statusCode204{'2', "04"};
inline const StatusCode statusCode205{'2', "05"};
inline const StatusCode statusCode206{'2', "06"};
inline const StatusCode statusCode300{'3', "00"};
inline const StatusCode statusCode301{'3', "01"};
inline const StatusCode statusCode302{'3', "02"};
inline const StatusCode statusCode303{'3', "03"};
inline const StatusCode statusCode304{'3', "04"};
inline const StatusCode statusCode305{'3', "05"};
inline const StatusCode statusCode307{'3', "07"};
inline const StatusCode statusCode400{'4', "00"};
inline const StatusCode statusCode401{'4', "01"};
inline const StatusCode statusCode402{'4', "02"};
inline const StatusCode statusCode403{'4', "03"};
inline const StatusCode statusCode404{'4', "04"};
inline const StatusCode statusCode405{'4', "05"};
inline const StatusCode statusCode406{'4', "06"};
inline const StatusCode statusCode407{'4', "07"};
inline const StatusCode statusCode408{'4', "08"};
inline const StatusCode statusCode409{'4', "09"};
inline const StatusCode statusCode410{'4', "10"};
inline const StatusCode statusCode411{'4', "11"};
inline const StatusCode statusCode412{'4', "12"};
inline const StatusCode statusCode413{'4', "13"};
inline const StatusCode statusCode414{'4', "14"};
inline const StatusCode statusCode415{'4', "15"};
inline const StatusCode statusCode416{'4', "16"};
inline const StatusCode statusCode417{'4', "17"};
inline const StatusCode statusCode500{'5', "00"};
inline const StatusCode statusCode501{'5', "01"};
inline const StatusCode statusCode502{'5', "02"};
inline const StatusCode statusCode503{'5', "03"};
inline const StatusCode statusCode504{'5', "04"};
inline const StatusCode statusCode505{'5', "05"};

// The phrase of the table entry whose three-digit text equals the code's
// text (class digit then last digits), or "Unknown Extension Code".
std::string reasonPhrase(const StatusCode& code);

}  // namespace zubrell::http
