// A plain stand-in for a screen that the root view has a place for but that is not built yet.
#pragma once

#include <QString>

class QWidget;

// A page showing `name` in its middle.
QWidget *placeholder(const QString &name, QWidget *parent = nullptr);
