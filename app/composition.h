// The one place that builds the program's parts and wires them: the store, the record, the
// peer link and its connection, the match controller, the main window and every other
// window, and that runs the start-up. The program and the window tests build the game
// through it.
#pragma once

#include "app/xmpp_wiring.h"
#include "core/clock.h"
#include "core/random.h"
#include "core/statistics_record.h"
#include "match/match_controller.h"
#include "match/prompts.h"
#include "match/status_line.h"
#include "net/connection_manager.h"
#include "net/game_advertiser.h"
#include "net/game_browser.h"
#include "net/peer_link.h"
#include "net/port_mapper.h"
#include "store/router_setting.h"
#include "app/start_up.h"
#include "store/statistics_store.h"
#include "ui/main_window.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

namespace kodavci {

// What the program is built from; tests hand in their own clock, random source, prompts,
// store and port.
struct AppServices {
    const Clock *clock = nullptr;
    RandomSource *random = nullptr;
    Prompts *prompts = nullptr;
    StatisticsStore *store = nullptr;  // null: nothing is stored
    quint16 port = PeerLink::kGamePort;
    // The "ask the router" switch; null: the router is never asked (tests, unless they say).
    RouterSetting *routerSetting = nullptr;
    // The router as the mapper reaches it; empty: the libraries'.
    QList<PortMapper::RouterFactory> routers;
    // where the Avahi daemon is asked to advertise and find games on this network (the system
    // bus in the program); none: nothing is advertised, Connect lists nothing
    std::optional<QDBusConnection> avahiBus;
};

class Composition : public QObject, private StartUpSteps {
    Q_OBJECT
public:
    explicit Composition(const AppServices &services, QObject *parent = nullptr);
    ~Composition() override;

    Tkodavciform &window() { return *m_window; }
    MatchController &controller() { return *m_controller; }
    ConnectionManager &connection() { return *m_connection; }
    PeerLink &peerLink() { return *m_link; }
    // Null when the router is never asked.
    PortMapper *portMapper() { return m_mapper.get(); }
    GameAdvertiser *advertiser() { return m_advertiser.get(); }
    GameBrowser *gameBrowser() { return m_browser.get(); }
    // Null until the other windows are built.
    XmppWiring *xmpp() { return m_xmpp.get(); }

    // The router's port mapping and the games on this network, once each: at once for what
    // AppServices names, and the program's own once its first New Game dialog is on the
    // screen, since they start threads, read a setting and reach the system bus.
    void setUpNetworkServices(RouterSetting *routerSetting, const std::optional<QDBusConnection> &avahiBus);

    // The start-up sequence (StartUp): the stored record and its language, the first New
    // Game dialog, then the other windows, built and wired.
    void runStartUp();

signals:
    // The first New Game dialog is on the screen, or was closed before it was drawn.
    void firstDialogDrawn();

private:
    // An internet match is being played (not over): a peer that comes joins it.
    bool inInternetMatch() const;
    // The connection's view of the screen: its words on the status line, and the Listen
    // check mark.
    class NetworkScreen : public NetworkView {
    public:
        NetworkScreen(Tkodavciform &window, StatusLine &status) : m_window(window), m_status(status) {}
        void setStatusText(const QString &text) override { m_status.connectionSays(text); }
        void setListeningText(const QString &text) override { m_status.connectionListens(text); }
        void reviseListeningText(const QString &text) override { m_status.reviseListening(text); }
        void setListenChecked(bool checked) override { m_window.setListenChecked(checked); }

    private:
        Tkodavciform &m_window;
        StatusLine &m_status;
    };

    // Saves go to the store; whatever the store has to tell the player (a file set aside, a
    // link it will not follow) is told once, after the step that saved has finished.
    class NoticingSink : public StatisticsSink {
    public:
        explicit NoticingSink(Composition &owner) : m_owner(owner) {}
        void saveStatistics(const TStatistics &stats) override;

    private:
        Composition &m_owner;
    };

    // Every window of one size keeps it: asked to fill the screen (Qt's own title bar has
    // the button for every window), it goes back to its size.
    class FixedSizeKeeper : public QObject {
    public:
        bool eventFilter(QObject *watched, QEvent *event) override;
    };

    void route(const PeerMessage &message);
    void tellStoreNotices();
    // The record as the store holds it now, handed to the match (read is the store's
    // start-up read or its later one).
    void readStatistics(void (StatisticsStore::*read)(TStatistics &));
    // The note pad, the chat and the statistics windows, once, handed to the main window's
    // family.
    void buildSecondaryWindows();
    // StartUpSteps
    void readStoredRecord() override { readStatistics(&StatisticsStore::loadStatisticsAtStart); }
    void buildOtherWindows() override { buildSecondaryWindows(); }

    AppServices m_services;
    TStatistics m_statistics;
    std::unique_ptr<Tkodavciform> m_window;
    QPointer<Tchatform> m_chat;
    // the one writer of the window's status text, for the match and the connection
    std::unique_ptr<StatusLine> m_statusLine;
    std::unique_ptr<NetworkScreen> m_networkScreen;
    NoticingSink m_sink{*this};
    bool m_noticeQueued = false;
    std::unique_ptr<MatchController> m_controller;
    std::unique_ptr<PortMapper> m_mapper;
    std::unique_ptr<PeerLink> m_link;
    std::unique_ptr<ConnectionManager> m_connection;
    std::unique_ptr<GameAdvertiser> m_advertiser;
    std::unique_ptr<GameBrowser> m_browser;
    FixedSizeKeeper m_fixedSizeKeeper;
    std::unique_ptr<XmppWiring> m_xmpp;  // the XMPP items, built with the other windows
    std::unique_ptr<StartUp> m_startUp;
};

} // namespace kodavci
