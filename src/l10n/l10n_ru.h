// L10nRu: the Russian texts of the messages.
#pragma once

#include "l10n/l10n.h"

namespace tarvolin {

class L10nRu final : public L10n
{
public:
    static const L10nRu &instance();

private:
    L10nRu();
};

} // namespace tarvolin
