// ServerCard: a server as an invite shows it: the cover band, the icon over it, the name, the
// description, the counts strip, an optional note and the main button.
#pragma once

#include "ui/common/fitted.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace tarvolin {

struct ServerCardLook
{
    bool loading = false;   // the skeleton form, while the server is being looked up
    QString name;
    QString about;
    QString iconUrl;                     // empty for none
    std::optional<Fitted> iconPreview;   // a new icon not yet saved; wins over the address
    QString cover;                       // what serverCover gave; empty for the gradient
    QPixmap coverPreview;                // a picked cover not yet saved; wins over `cover`
    std::optional<qint64> members;       // none hides the counts strip
    std::optional<qint64> online;        // none hides that count
    qint64 inVoice = 0;
    QStringList faces;   // avatar addresses of members online
    bool framed = false;
};

// What the card holds of its owner's: it takes the widgets over.
struct ServerCardParts
{
    QWidget *action = nullptr;   // the main button, full width
    QWidget *note = nullptr;
    QWidget *secondary = nullptr;
    std::function<void()> onClose;   // given: a close button over the cover runs it
};

class ServerCard : public QWidget
{
    Q_OBJECT

public:
    ServerCard(ServerCardLook look, ServerCardParts parts, QWidget *parent = nullptr);

    const ServerCardLook &look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addBody(QWidget *body, const ServerCardParts &parts);
    void addLoadingBody(QWidget *body, QWidget *action);

    ServerCardLook m_look;
    QWidget *m_icon = nullptr;
    QWidget *m_close = nullptr;
};

} // namespace tarvolin
