#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

// Native plugins register here under their class name and publish named channels; App reaches
// them only by channel name, so a test can register a fake under the same name.
class PluginRegistry;

class PluginRegistrar {
public:
    // Makes handler answer on the channel; a later publication of the same name replaces it.
    // The registry takes a handler without a parent.
    void publish(const QString &channel, QObject *handler);

private:
    friend class PluginRegistry;
    explicit PluginRegistrar(PluginRegistry &registry) : _registry(registry) {}
    PluginRegistry &_registry;
};

class PluginRegistry : public QObject {
    Q_OBJECT

public:
    PluginRegistrar registrarFor(const QString &pluginKey);

    QObject *channel(const QString &name) const { return _channels.value(name); }
    template <typename Handler> Handler *channel(const QString &name) const {
        return dynamic_cast<Handler *>(channel(name));
    }
    // The keys in the order the plugins registered.
    const QStringList &pluginKeys() const { return _pluginKeys; }

private:
    friend class PluginRegistrar;
    QStringList _pluginKeys;
    QHash<QString, QPointer<QObject>> _channels;
};

// The channels App calls.
namespace channels {
inline const QString webAuthSession = QStringLiteral("quillmere/web_auth_session");
inline const QString directories = QStringLiteral("quillmere/directories");
inline const QString urlLauncher = QStringLiteral("quillmere/url_launcher");
inline const QString windowToFront = QStringLiteral("quillmere/window_to_front");
} // namespace channels
