#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace os {

// One running copy per desktop user and graphical session: the first start answers on a local
// socket named after its main window's class, the user (name and id) and the display; a later
// start finds it there and may ask it to show itself.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& windowClass, QObject* parent = nullptr);
    ~SingleInstance() override;

    const QString& serverName() const { return m_name; }

    // Whether an instance of the same user answers.
    bool otherRunning() const;
    // Asks the running instance to show its window; false when none took the request.
    bool askToShow() const;
    // Starts answering later starts. False when another live instance holds the name (a second
    // instance the user asked for) or the socket cannot be made.
    bool listen();
    bool listening() const;

    // The user's login name, as the socket name carries it.
    static QString userName();
    // The user's numeric id and the graphical session's display, as the socket name carries them.
    static QString userId();
    static QString displayName();

signals:
    // A later start asked this one to show its window.
    void showRequested();

private:
    void accept();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace os
