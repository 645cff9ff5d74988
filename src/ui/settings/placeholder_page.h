// The page of a part of the app still to come: its title and icon over a short line.
#pragma once

class QString;
class QWidget;

QWidget *makePlaceholderPage(const QString &icon, const QString &title, QWidget *parent);
