// MyPartnersRow: the box "Partners" of the account's own full profile: whether the account can be
// suggested to others, and the ways into the partner settings, straight to the preview "How
// others see me" if asked. Made, it reads the partner document again.
#pragma once

#include <QWidget>

class QLabel;

namespace tarvolin {

class ThemedIcon;
class Workspace;

class MyPartnersRow : public QWidget
{
    Q_OBJECT

public:
    explicit MyPartnersRow(Workspace &workspace, QWidget *parent = nullptr);

    QLabel *visibility() const { return m_visibility; }
    // Closes the profile around the row and opens the partner settings, on the preview when
    // `preview`.
    void openSettings(bool preview = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Workspace &m_ws;
    ThemedIcon *m_shown;
    ThemedIcon *m_hidden;
    QLabel *m_visibility;
};

} // namespace tarvolin
