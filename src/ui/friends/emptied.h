// Takes every item out of a list's layout; its views go once the event in hand has ended, since
// one of them may be running the slot that led here.
#pragma once

class QLayout;

namespace tarvolin {

void emptyList(QLayout *layout);

} // namespace tarvolin
