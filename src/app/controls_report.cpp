#include "app/controls_report.h"

#include "app/app_logging.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QSaveFile>
#include <QWidget>

#include <utility>

namespace tarvolin {

namespace {

// A list of thousands of rows says enough by its first ones; a cycle in a tree ends here too.
constexpr int kDeepest = 64;
constexpr int kMostLines = 4000;
// Changes come in bursts (a page opening lays out and paints dozens of widgets): one write after.
constexpr int kSettleMs = 30;

QString flattened(QString text)
{
    text.replace(u'\t', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

QString statesOf(const QAccessible::State &state)
{
    QStringList states;
    if (state.focused)
        states << QStringLiteral("focused");
    if (state.checked)
        states << QStringLiteral("checked");
    if (state.disabled)
        states << QStringLiteral("disabled");
    return states.isEmpty() ? QStringLiteral("-") : states.join(u',');
}

// `shown` is the window's place on the screen: a row scrolled out of it is no control to click.
void describe(QAccessibleInterface *control, const QRect &shown, int depth, QStringList &lines)
{
    if (!control || !control->isValid() || depth > kDeepest || lines.size() >= kMostLines)
        return;
    const QAccessible::State state = control->state();
    if (state.invisible)
        return;
    const QString name = flattened(control->text(QAccessible::Name)).trimmed();
    const QRect rect = control->rect();
    // The control with the focus is listed even without a name, so a script can wait for it.
    if ((!name.isEmpty() || state.focused) && !state.offscreen && rect.isValid() && rect.intersects(shown)) {
        const char *role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(control->role());
        lines << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8")
                     .arg(rect.x())
                     .arg(rect.y())
                     .arg(rect.width())
                     .arg(rect.height())
                     .arg(QString::fromLatin1(role ? role : "Unknown"), statesOf(state), name,
                          flattened(control->text(QAccessible::Description)).trimmed());
    }
    for (int i = 0, n = control->childCount(); i < n && lines.size() < kMostLines; ++i)
        describe(control->child(i), shown, depth + 1, lines);
}

bool changesScreens(QEvent::Type type)
{
    switch (type) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
    case QEvent::WindowStateChange:
    case QEvent::WindowActivate:
        return true;
    default:
        return false;
    }
}

} // namespace

ControlsReport::ControlsReport(QString file, QObject *parent) : QObject(parent), m_file(std::move(file))
{
    m_later.setSingleShot(true);
    m_later.setInterval(kSettleMs);
    connect(&m_later, &QTimer::timeout, this, &ControlsReport::write);
    qApp->installEventFilter(this);
    write();
}

QString ControlsReport::report()
{
    QStringList lines;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            describe(QAccessible::queryAccessibleInterface(window),
                     QRect(window->mapToGlobal(QPoint(0, 0)), window->size()), 0, lines);
    }
    return lines.join(u'\n') + u'\n';
}

bool ControlsReport::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_later.isActive() && watched->isWidgetType() && changesScreens(event->type()))
        m_later.start();
    return QObject::eventFilter(watched, event);
}

void ControlsReport::write()
{
    // Written whole or not at all: a script never reads half a list.
    QSaveFile out(m_file);
    if (!out.open(QIODevice::WriteOnly) || out.write(report().toUtf8()) < 0 || !out.commit())
        qCWarning(lcApp).noquote() << "controls: cannot write" << m_file;
}

} // namespace tarvolin
