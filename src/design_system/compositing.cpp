/*
 * Keeps one process-wide flag saying whether windows may be see-through, and applies it to
 * windows. The constructor settles it from the platform name; on X a native event filter asks for
 * the selection's owner and then updates the flag through setComposites(), which signals changes.
 * First use has to follow the creation of QGuiApplication, as the platform is looked at only once.
 * A window keeps the state seeThrough() gave it, and cornerOf() reads it back from there.
 */
#include "design_system/compositing.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>

#ifdef TARVOLIN_X11_DESKTOP
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>
#endif

namespace tarvolin {

namespace {

#ifdef TARVOLIN_X11_DESKTOP

// The screen the display names ("host:0.1" is screen 1), as the X library reads it.
int defaultScreen()
{
    const QByteArray display = qgetenv("DISPLAY");
    // Dots before the last colon belong to the host name and do not count: "a.b:0.2" gives 2, and
    // ":0", with no dot after its colon, gives 0.
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon + 1);
    return colon >= 0 && dot > colon ? std::atoi(display.constData() + dot + 1) : 0;
}

// Asks who owns the compositing manager's selection of the default screen, and hears of every
// change of its owner through the X fixes extension.
class SelectionWatch : public QAbstractNativeEventFilter
{
public:
    SelectionWatch(xcb_connection_t *connection, Compositing &compositing) : m_compositing(compositing)
    {
        const int screen = defaultScreen();
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        // The 0 lets the server create the atom when nobody has used the name yet, so a manager
        // that starts later is noticed too.
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr),
            &std::free);
        if (!atom)
            return;
        m_selection = atom->atom;
        xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screen && roots.rem > 0; ++i)
            xcb_screen_next(&roots);
        const xcb_query_extension_reply_t *fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (roots.rem > 0 && fixes && fixes->present) {
            // X fixes requires a client to state its version before other requests; the reply
            // itself is not needed, only freed.
            std::free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));
            m_notify = fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
            xcb_xfixes_select_selection_input(connection, roots.data->root, m_selection,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                                  | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                                  | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
        // Asked after subscribing: a change between the two steps then arrives as an event instead
        // of being lost.
        const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, m_selection), nullptr),
            &std::free);
        m_compositing.setComposites(owner && owner->owner != XCB_NONE);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (m_notify < 0 || type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit only marks events sent by another client, so it is masked off before the
        // comparison.
        if ((event->response_type & 0x7f) != m_notify)
            return false;
        const auto *notify = static_cast<const xcb_xfixes_selection_notify_event_t *>(message);
        if (notify->selection == m_selection)
            m_compositing.setComposites(notify->owner != XCB_NONE);
        // False after a match too, so that the toolkit and other filters still get the event.
        return false;
    }

private:
    Compositing &m_compositing;
    xcb_atom_t m_selection = XCB_NONE;
    int m_notify = -1;
};

#endif

} // namespace

Compositing::Compositing()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal")
        return;
#ifdef TARVOLIN_X11_DESKTOP
    if (platform == u"xcb") {
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            // The watch calls setComposites() on *this from its constructor; going through
            // instance() there would re-enter the initialisation of its static.
            m_watch = std::make_unique<SelectionWatch>(x11->connection(), *this);
            qGuiApp->installNativeEventFilter(m_watch.get());
        }
        return;
    }
#endif
    m_composites = true;
}

Compositing::~Compositing() = default;

Compositing &Compositing::instance()
{
    static Compositing *compositing = new Compositing;
    return *compositing;
}

void Compositing::setComposites(bool composites)
{
    if (composites == m_composites)
        return;
    // Stored before the signal, so a slot that asks composites() sees the new value.
    m_composites = composites;
    Q_EMIT changed(composites);
}

bool Compositing::seeThrough(QWidget *window)
{
    const bool clear = instance().composites();
    window->setAttribute(Qt::WA_TranslucentBackground, clear);
    // The toolkit fills an opaque window with its palette's window colour until it is painted.
    window->setAttribute(Qt::WA_NoSystemBackground, clear);
    return clear;
}

qreal Compositing::cornerOf(const QWidget *widget, qreal radius)
{
    // Asks the window rather than composites(), which may have changed since the window was set
    // up.
    return widget->window()->testAttribute(Qt::WA_TranslucentBackground) ? radius : 0;
}

} // namespace tarvolin
