// Whether the desktop composites windows. A see-through top-level window (a popup with rounded
// corners or a shadow) shows black on an X desktop without a compositing manager, so the popups,
// menus, drop-downs and tips are see-through only while one runs, and opaque and square otherwise.
#pragma once

#include <QObject>

#include <memory>

class QAbstractNativeEventFilter;
class QWidget;

namespace tarvolin {

class Compositing : public QObject
{
    Q_OBJECT

public:
    // On X, follows the owner of the compositing manager's selection of the default screen from
    // first use on; elsewhere the desktop always composites, and offscreen it never does.
    static Compositing &instance();

    bool composites() const { return m_composites; }
    // What the desktop said; tests say it themselves.
    void setComposites(bool composites);

    // Makes `window` (a top-level widget not shown yet) see-through when the desktop composites,
    // opaque otherwise; answers whether it is see-through, which is what its painting follows.
    static bool seeThrough(QWidget *window);
    // The corner radius of a popup's panel inside `widget`'s window: `radius` on a see-through
    // window, none on an opaque one, whose corners would show. A window's shape (a mask) is no
    // way out: a shaped popup shows black on an X server without a compositor.
    static qreal cornerOf(const QWidget *widget, qreal radius);

Q_SIGNALS:
    void changed(bool composites);

private:
    Compositing();
    ~Compositing() override;

    bool m_composites = false;
    std::unique_ptr<QAbstractNativeEventFilter> m_watch;
};

} // namespace tarvolin
