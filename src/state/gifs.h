// The client of the outside GIF service.
#pragma once

#include <QString>

namespace tarvolin {

class Klipy
{
public:
    // A new anonymous customer id: 16 bytes from the secure random source as 32 lowercase
    // hexadecimal digits.
    static QString newCustomer();
};

} // namespace tarvolin
