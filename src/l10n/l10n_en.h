// L10nEn: the English texts of the messages.
#pragma once

#include "l10n/l10n.h"

namespace tarvolin {

class L10nEn final : public L10n
{
public:
    static const L10nEn &instance();

private:
    L10nEn();
};

} // namespace tarvolin
