// The pieces the connections page builds its cards from: the bordered box, the service's square
// mark, the row frame, the list of what a link means, the face of an account being linked, the
// small button looks and the sentence for a failed link action.
#pragma once

#include "design_system/palette.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <optional>

class QPushButton;

namespace tarvolin {

class ElidedLabel;
class L10n;
class ThemedLabel;

// A card: a 1-pixel border in the outline colour, rounded by `radius`, filled with the raised
// surface when raised.
class ConnectionBox : public QFrame
{
    Q_OBJECT

public:
    explicit ConnectionBox(int radius = 10, bool raised = false, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_radius;
    bool m_raised;
};

enum class LinkService { Steam, Twitch };

// The service's 40-pixel square mark: a white icon on its colour.
class ServiceTile : public QWidget
{
    Q_OBJECT

public:
    explicit ServiceTile(LinkService service, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    QString m_icon;
};

// A raised, bordered row: the leading view, the title over the subtitle, the trailing view.
class ConnectionRow : public ConnectionBox
{
    Q_OBJECT

public:
    // Takes `leading` and `trailing` over.
    ConnectionRow(QWidget *leading, const QString &title, const QString &subtitle,
                  QWidget *trailing, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);

private:
    ElidedLabel *m_title;
    ThemedLabel *m_subtitle;
};

// A bordered list of what a link means: a bullet, the label in bold and its text.
QWidget *linkPoints(const QList<QPair<QString, QString>> &points, QWidget *parent = nullptr);

// The 56-pixel picture of the account being linked: the picture, else the name's initials, else
// the "user" icon.
QWidget *accountFace(const std::optional<QString> &name, const std::optional<QString> &picture,
                     QWidget *parent = nullptr);

// The small buttons of the page: at least 32 x 32, a 13-pixel semi-bold label.
enum class SmallLook { Filled, Outlined, Ghost };
QPushButton *smallButton(const QString &label, SmallLook look, QWidget *parent = nullptr);

// The sentence for a failed link action: the link's own codes, else the general explanation.
QString sayLinkFailure(const L10n &l10n, std::exception_ptr failure);

} // namespace tarvolin
