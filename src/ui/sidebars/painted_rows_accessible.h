// What screen readers see of a painted list of rows: one child per row, a button or a line of
// text, named by its label, valued by its count, marked selected, expanded or ticked.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace tarvolin {

// The accessibility factory for PaintedRows and its subclasses; installed once.
QAccessibleInterface *paintedRowsAccessible(const QString &className, QObject *object);

} // namespace tarvolin
