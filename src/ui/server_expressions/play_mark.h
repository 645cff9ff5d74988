// Which row's sound is playing, and whether a clip that starts now still belongs to it: each
// start takes a new token, so a clip whose start was overtaken by another tap is stopped at once.
#pragma once

#include <QString>

namespace tarvolin {

class PlayMark
{
public:
    const QString &playing() const { return m_id; }
    // Marks `id` as playing and gives the token its clip must show.
    quint64 begin(const QString &id)
    {
        m_id = id;
        return ++m_token;
    }
    void clear()
    {
        m_id.clear();
        ++m_token;
    }
    // The clip of `token` for `id` may play on: nothing was started or cleared since.
    bool holds(quint64 token, const QString &id) const { return token == m_token && id == m_id; }

private:
    QString m_id;
    quint64 m_token = 0;
};

} // namespace tarvolin
