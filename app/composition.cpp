#include "app/composition.h"

#include "match/language.h"
#include "ui/chat_window.h"
#include "ui/my_address_dialog.h"
#include "ui/notepad_window.h"
#include "ui/statistics_window.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <variant>

namespace kodavci {

namespace {

NewGameResult internetMatchFor(TOpponentLevel level, RandomSource &random)
{
    NewGameResult result;
    result.level = level;
    MatchSetup setup;
    setup.mode = TGameMode::internet;
    setup.level = level;
    setup.firstSecret = drawRandomCode(random);
    result.start = setup;
    return result;
}

} // namespace

bool Composition::inInternetMatch() const
{
    return m_controller->matchStarted() && m_controller->state().isInternet() && !m_controller->state().matchOver();
}

Composition::Composition(const AppServices &services, QObject *parent)
    : QObject(parent), m_services(services)
{
    WindowServices windowServices;
    windowServices.random = services.random;
    m_window = std::make_unique<Tkodavciform>(windowServices);
    m_statusLine = std::make_unique<StatusLine>(*m_window);
    m_networkScreen = std::make_unique<NetworkScreen>(*m_window, *m_statusLine);

    m_controller = std::make_unique<MatchController>(m_statusLine->matchView(), *services.prompts, *services.random,
                                                     *services.clock, m_statistics,
                                                     services.store ? &m_sink : nullptr);
    m_window->setController(*m_controller);
    // the New Game dialog's value goes to the match as it is: the match draws the computer's code
    connect(m_window.get(), &Tkodavciform::newGameChosen, m_controller.get(), &MatchController::applyNewGame);

    m_link = std::make_unique<PeerLink>(services.port);
    m_connection = std::make_unique<ConnectionManager>(*m_link, *services.prompts, *m_networkScreen);
    m_controller->setPeerPort(m_connection.get());

    connect(m_connection.get(), &ConnectionManager::peerEstablished, m_controller.get(), [this] {
        // An accepted invitation starts the internet match on both sides: a copy that is not in
        // one begins it, its own code drawn as the dialog's "?" draws it; starting it sends that
        // code to the peer, who stays. Over TCP a peer comes only to a match that listens.
        if (m_connection->overXmpp() && !inInternetMatch())
            m_controller->applyNewGame(internetMatchFor(m_controller->state().level, *m_services.random));
        else
            m_controller->peerConnected();
    });
    connect(m_connection.get(), &ConnectionManager::messageReceived, this, &Composition::route);
    // after the connection's own report of it, so the match's word on it is the last
    connect(m_connection.get(), &ConnectionManager::peerLost, m_controller.get(),
            &MatchController::connectionLost);

    ConnectionManager *connection = m_connection.get();
    Tkodavciform *window = m_window.get();
    // the check mark is the connection's to set, not the click's
    connect(window, &Tkodavciform::listenRequested, connection, [window, connection] {
        window->setListenChecked(connection->listenChecked());
        connection->FileListenItemClick();
    });
    connect(window, &Tkodavciform::connectRequested, connection, &ConnectionManager::FileConnectItemClick);
    connect(window, &Tkodavciform::disconnectRequested, connection,
            &ConnectionManager::FileDisconnectItemClick);
    connect(window, &Tkodavciform::myAddressRequested, connection, &ConnectionManager::MyIpAddress1Click);
    connect(window, &Tkodavciform::closing, connection, &ConnectionManager::shutdown);
    connect(window, &Tkodavciform::statisticsRequested, this, [this] {
        readStatistics(&StatisticsStore::reloadStatistics);
        buildSecondaryWindows();
    });

    // My IP Address: a box whose address can be copied, opened without a loop of its own
    connection->setAddressBox([window](const QString &text, const QString &passOn) {
        auto *box = new MyAddressDialog(text, passOn, window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    setUpNetworkServices(services.routerSetting, services.avahiBus);
    qApp->installEventFilter(&m_fixedSizeKeeper);
}

void Composition::setUpNetworkServices(RouterSetting *routerSetting,
                                       const std::optional<QDBusConnection> &avahiBus)
{
    if (avahiBus && !m_advertiser) {
        m_advertiser = std::make_unique<GameAdvertiser>(*avahiBus);
        m_advertiser->follow(*m_link);
        m_browser = std::make_unique<GameBrowser>(*avahiBus, m_services.port);
        m_connection->setFoundGames(m_browser.get());
    }
    if (routerSetting && !m_mapper) {
        m_mapper = std::make_unique<PortMapper>(m_services.routers.isEmpty() ? PortMapper::systemRouters()
                                                                             : m_services.routers);
        const bool ask = routerSetting->askRouter();
        m_mapper->setEnabled(ask);
        m_window->setRouterAskChecked(ask);
        m_connection->setPortMapper(m_mapper.get());
        m_connection->setAddressMemory([routerSetting] { return routerSetting->lastAddress(); },
                                       [routerSetting](const QString &address) {
                                           routerSetting->setLastAddress(address);
                                       });
        PortMapper *mapper = m_mapper.get();
        connect(m_window.get(), &Tkodavciform::routerAskToggled, mapper, [routerSetting, mapper](bool on) {
            routerSetting->setAskRouter(on);
            mapper->setEnabled(on);
        });
    }
}

bool Composition::FixedSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    static constexpr Qt::WindowStates filling = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!window->isWindow() || !(window->windowState() & filling)
        || window->minimumSize() != window->maximumSize())
        return false;
    // once the change has been taken in: the window system is told the state it refused
    QTimer::singleShot(0, window, [window] { window->setWindowState(window->windowState() & ~filling); });
    return false;
}

Composition::~Composition()
{
    // the connection goes first, so closing sockets reports to nobody half destroyed
    m_connection.reset();
    m_startUp.reset();
    m_browser.reset();
    m_advertiser.reset();
    m_link.reset();
    m_window.reset();
}

void Composition::runStartUp()
{
    StartUpSteps &steps = *this;
    m_startUp = std::make_unique<StartUp>(*m_window, *m_controller, *m_services.random, steps);
    // the start-up reads the store and then waits in the first dialog: what the read found
    // is told over that dialog once it is on the screen (on Wayland the main window's frame
    // comes before it, and the event loop turns while it waits for that)
    connect(m_startUp.get(), &StartUp::firstDialogDrawn, this, &Composition::tellStoreNotices);
    connect(m_startUp.get(), &StartUp::firstDialogDrawn, this, &Composition::firstDialogDrawn);
    m_startUp->run();
}

void Composition::readStatistics(void (StatisticsStore::*read)(TStatistics &))
{
    if (!m_services.store)
        return;
    TStatistics stored = m_controller->statistics();
    (m_services.store->*read)(stored);
    m_controller->reloadStatistics(stored);
}

void Composition::buildSecondaryWindows()
{
    if (m_window->family().notePad())
        return;
    Tkodavciform *window = m_window.get();
    // the main window's children: kept above it where the window system allows no
    // stay-on-top and places windows itself (Wayland), and no reason for the program to go
    // on once the main window has closed
    auto *notePad = new Tcetvelform(window);
    MatchController *controller = m_controller.get();
    notePad->setTargetPolicy([controller] { return controller->notePadWritesGuess(); });
    m_chat = new Tchatform(*m_services.clock, *m_services.prompts, window);
    ConnectionManager *connection = m_connection.get();
    connect(m_chat, &Tchatform::sendRequested, connection,
            [connection](const QString &line) { connection->send(PeerChat{line}); });
    connect(m_chat, &Tchatform::timeStamped, m_controller.get(), &MatchController::setTimeOfDay);
    auto *statistics = new Ttarihform(*m_controller, *m_services.prompts, window);
    connect(statistics, &Ttarihform::activated, m_controller.get(), &MatchController::limitStatistics);
    connect(statistics, &Ttarihform::clearRequested, m_controller.get(), &MatchController::clearStatistics);
    m_window->family().adopt(notePad, m_chat, statistics);
    // the XMPP account, invitations and the lobby: nothing of the road is made before the
    // player opens one of their items
    m_xmpp = std::make_unique<XmppWiring>(window, [controller] { return std::optional<qint32>(controller->rating()); });
    addXmppItems(window->internetMenu(), m_xmpp->screens());
    connect(&m_xmpp->screens(), &XmppScreens::statusLine, this,
            [this](const QString &text) { m_statusLine->connectionSays(text); });
    // a match over XMPP is the connection's peer: the match does not learn which road it takes
    connect(m_xmpp.get(), &XmppWiring::roadMade, connection,
            [connection](XmppRoad &road) { connection->setXmppRoad(&road); });
}

void Composition::NoticingSink::saveStatistics(const TStatistics &stats)
{
    if (!m_owner.m_services.store)
        return;
    m_owner.m_services.store->saveStatistics(stats);
    m_owner.tellStoreNotices();
}

void Composition::tellStoreNotices()
{
    if (!m_services.store || m_noticeQueued)
        return;
    m_noticeQueued = true;
    // never from inside the step that saved: a box runs a nested event loop
    QTimer::singleShot(0, this, [this] {
        m_noticeQueued = false;
        for (QString notice = m_services.store->takeNotice(); !notice.isEmpty();
             notice = m_services.store->takeNotice())
            m_services.prompts->error(notice);
    });
}

void Composition::route(const PeerMessage &message)
{
    // chat goes from the parse straight to the chat window; the rest is the match's
    if (const auto *chat = std::get_if<PeerChat>(&message)) {
        if (m_chat) {
            m_chat->queuePeerLine(chat->text);
            m_window->family().signalChatLine();
        }
        return;
    }
    m_controller->receive(message);
}

} // namespace kodavci
