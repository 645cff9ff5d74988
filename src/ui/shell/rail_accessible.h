// What screen readers see of the painted rail: one button per item, named by its label, valued
// by its mention count when it has one, and marked selected.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace tarvolin {

// The accessibility factory for the rail; installed once.
QAccessibleInterface *railAccessible(const QString &className, QObject *object);

} // namespace tarvolin
