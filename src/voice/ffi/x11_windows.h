// The top-level windows of the X server the app runs on, for the window share's list.
#pragma once

#include <QList>
#include <QString>

namespace tarvolin {

struct X11Window
{
    quint32 id = 0;
    QString name;
};

// The windows the window manager lists, or with none running the viewable children of the root;
// each with its title, untitled ones left out. Empty when the app is not on an X server.
QList<X11Window> x11Windows();

} // namespace tarvolin
