// Bytes that do not decode as the method codec's values, or a value of another kind than asked.
#pragma once

#include <stdexcept>

namespace tarvolin {

class CodecError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace tarvolin
