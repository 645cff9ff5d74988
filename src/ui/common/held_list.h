// A page's list under its header: a scroll area whose column is held to a greatest width against
// the left edge, inset from the page's edges, with the spare room below it.
#pragma once

class QVBoxLayout;
class QWidget;

namespace tarvolin {

// Adds the scroll area to `page` (the layout of `owner`) and returns the column's layout, for
// the rows.
QVBoxLayout *addHeldList(QVBoxLayout *page, QWidget *owner, int inset, int greatestWidth, int spacing);

} // namespace tarvolin
