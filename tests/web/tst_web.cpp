// The exit report on the wire: what a peer on loopback receives, straight or through the
// proxy the environment names for the address's scheme, and a peer whose answer never ends is
// cut off after its head; the report's query joined to an address that has one.
#include "HttpPeer.h"
#include "Module.h"
#include "Web.h"

#include <QTest>

namespace {

void setEnvironment(const char *name, const QString &value) {
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value.toLocal8Bit());
}

} // namespace

class TestWeb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void requestOnTheWire_data();
    void requestOnTheWire();
    void endlessAnswerIsCutOffAfterItsHead();
    void addressWithQuery_data();
    void addressWithQuery();
};

void TestWeb::initTestCase() {
    tavorim::Module::setFolder(qEnvironmentVariable("TAVORIM_PROGRAM_DIR"));
}

void TestWeb::cleanup() {
    for (const char *name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(name);
}

void TestWeb::requestOnTheWire_data() {
    // In the texts, PEER stands for the peer's address and PORT for its port.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("proxyVariable");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("noProxy"); // no_proxy
    QTest::addColumn<QString>("requestLine");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("proxyAuthorization");

    const QString report = "/testfmail.php?envoi= ve=TAVORIM 2.4 T=00:00:01  jRom=0/0";
    const QString sent = "/testfmail.php?envoi=%20ve=TAVORIM%202.4%20T=00:00:01%20%20jRom=0/0";
    QTest::newRow("straight to the page") << "http://PEER" + report << "http_proxy"
                                          << ""
                                          << ""
                                          << "GET " + sent + " HTTP/1.1"
                                          << "PEER"
                                          << "";
    QTest::newRow("through the proxy") << "http://stats.example" + report << "http_proxy"
                                       << "http://PEER"
                                       << ""
                                       << "GET http://stats.example" + sent + " HTTP/1.1"
                                       << "stats.example"
                                       << "";
    // As in libcurl, an http proxy is named in lower case only: HTTP_PROXY may come from a
    // request's "Proxy:" header where programs run as CGI.
    QTest::newRow("proxy named without its scheme") << "http://stats.example/p?x"
                                                    << "http_proxy"
                                                    << "PEER"
                                                    << ""
                                                    << "GET http://stats.example/p?x HTTP/1.1"
                                                    << "stats.example"
                                                    << "";
    QTest::newRow("proxy with credentials")
        << "http://stats.example/p"
        << "http_proxy"
        << "http://eleve:mot%20de%20passe@PEER"
        << ""
        << "GET http://stats.example/p HTTP/1.1"
        << "stats.example"
        << QString::fromLatin1("Basic " + QByteArray("eleve:mot de passe").toBase64());
    // The proxy named here takes no connection: only going straight reaches the peer.
    QTest::newRow("no_proxy names the host") << "http://PEER/p"
                                             << "http_proxy"
                                             << "http://127.0.0.1:1"
                                             << "example.org, 127.0.0.1"
                                             << "GET /p HTTP/1.1"
                                             << "PEER"
                                             << "";
    QTest::newRow("no_proxy entry that only ends the name") << "http://localhost/p"
                                                            << "http_proxy"
                                                            << "http://PEER"
                                                            << ".host"
                                                            << "GET http://localhost/p HTTP/1.1"
                                                            << "localhost"
                                                            << "";
    // An https address is tunnelled through the proxy of its own scheme.
    QTest::newRow("https through HTTPS_PROXY") << "https://stats.example/p"
                                               << "HTTPS_PROXY"
                                               << "PEER"
                                               << ""
                                               << "CONNECT stats.example:443 HTTP/1.1"
                                               << "stats.example:443"
                                               << "";
    QTest::newRow("no_proxy entry with a star") << "http://localhost:PORT/p"
                                                << "http_proxy"
                                                << "http://127.0.0.1:1"
                                                << "example.org,*.localhost"
                                                << "GET /p HTTP/1.1"
                                                << "localhost:PORT"
                                                << "";
}

void TestWeb::requestOnTheWire() {
    QFETCH(QString, address);
    QFETCH(QString, proxyVariable);
    QFETCH(QString, proxy);
    QFETCH(QString, noProxy);
    QFETCH(QString, requestLine);
    QFETCH(QString, host);
    QFETCH(QString, proxyAuthorization);
    tavorim::HttpPeer peer;
    QVERIFY(peer.isListening());
    const auto withPeer = [&](QString text) {
        return text.replace(QStringLiteral("PEER"), peer.address())
            .replace(QStringLiteral("PORT"), QString::number(peer.serverPort()));
    };
    setEnvironment(proxyVariable.toLatin1().constData(), withPeer(proxy));
    setEnvironment("no_proxy", noProxy);

    tavorim::systemWeb().Navigate(withPeer(address));
    QTRY_VERIFY(peer.received.contains("\r\n\r\n"));
    QCOMPARE(peer.requestLine(), withPeer(requestLine).toLatin1());
    QCOMPARE(peer.header("Host"), withPeer(host).toLatin1());
    QCOMPARE(peer.header("Proxy-Authorization"), proxyAuthorization.toLatin1());
    QCOMPARE(peer.header("User-Agent"), QByteArray("Tavorim/" TAVORIM_VERSION));
}

void TestWeb::endlessAnswerIsCutOffAfterItsHead() {
    tavorim::HttpPeer peer;
    QVERIFY(peer.isListening());
    peer.body = 64LL * 1024 * 1024;
    tavorim::systemWeb().Navigate("http://" + peer.address() + "/testfmail.php?envoi=x");
    // The report needs no answer: its head is read, then the connection closed, long before
    // the peer would have sent it all.
    QTRY_VERIFY_WITH_TIMEOUT(peer.closedByClient || peer.sent >= peer.body, 20000);
    QVERIFY2(peer.closedByClient, qPrintable(QString::number(peer.sent)));
}

void TestWeb::addressWithQuery_data() {
    // Without a query of its own the report's follows "?": the main window's rows.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("joined");
    QTest::newRow("a query of its own") << "http://s.example/t.php?classe=CE2"
                                        << "http://s.example/t.php?classe=CE2&envoi=X";
    QTest::newRow("a query ending in &") << "http://s.example/t.php?a=1&"
                                         << "http://s.example/t.php?a=1&envoi=X";
    QTest::newRow("a fragment") << "http://s.example/t.php?a=1#haut"
                                << "http://s.example/t.php?a=1&envoi=X";
}

void TestWeb::addressWithQuery() {
    QFETCH(QString, address);
    QFETCH(QString, joined);
    QCOMPARE(tavorim::addressWithQuery(address, QStringLiteral("envoi=X")), joined);
}

QTEST_GUILESS_MAIN(TestWeb)
#include "tst_web.moc"
