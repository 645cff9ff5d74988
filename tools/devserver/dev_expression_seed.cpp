// The demo servers' seeded emoji and stickers join what the server keeps of their expressions.
#include "demo_expressions.h"
#include "dev_server.h"

namespace tarvolin {

void DevServer::seedDemoExpressions()
{
    for (const QString &guildId : demo_expressions::guilds()) {
        QJsonObject kept = expressionsOf(guildId);
        kept.insert(u"emojis", demo_expressions::emojis(guildId, baseUrl()));
        kept.insert(u"stickers", demo_expressions::stickers(guildId, baseUrl()));
        m_expressions.insert(guildId, kept);
    }
}

} // namespace tarvolin
