// telvane-cli through a serial device server: Debian's ser2net in front of
// telvane-boardsim's pseudo-terminal.
#include "CliFixture.h"
#include "Ser2netProcess.h"

#include <QFile>
#include <QTcpServer>

namespace {

using NetworkCli = CliFixture;

TEST_F(NetworkCli, FindAsksAnRfc2217ServerAtBothSpeedsARawOneOnceAndNamesOneNotThere) {
    startBoard({"--baud", "9600"});
    // Both servers open their port at 9600: only the speed the search sets
    // keeps the board from answering the first question. Each has a board of
    // its own: a server sets its port back a moment after its client left,
    // under whoever uses that port next.
    BoardProcess rawBoard({"--baud", "9600"});
    ASSERT_TRUE(rawBoard.started());
    Ser2netProcess telnet(pty, Ser2netProcess::Mode::Rfc2217, 9600);
    Ser2netProcess raw(rawBoard.pty(), Ser2netProcess::Mode::Raw, 9600);
    ASSERT_TRUE(telnet.started() && raw.started());
    const QString nobody = QString("socket://127.0.0.1:%1").arg(Ser2netProcess::freePort());
    const auto r = run({"find", telnet.url(), raw.url(), nobody}, false);
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, telnet.url() + " 9600\n" + raw.url() + " server\n");
    EXPECT_EQ(r.err, "telvane-cli: " + nobody + ": connection refused by " + nobody.mid(9) + "\n");
}

TEST_F(NetworkCli, AnUploadTheServerCutsOffHalfwayFailsNamingItAndWritesNothing) {
    startBoard({"--hang-up-after", "150"});
    Ser2netProcess server(pty, Ser2netProcess::Mode::Raw, 19200);
    ASSERT_TRUE(server.started());
    const QString sdt = home.filePath("cut.sdt");
    const auto r = run({"--device", server.url(), "upload", "all", sdt}, false);
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains("COMM Port and PROG Port.\n\nconnection closed by 127.0.0.1:" +
                               QString::number(server.port()) + "\n"))
        << r.err.toStdString();
    EXPECT_TRUE(
        r.err.endsWith("telvane-cli: upload did not complete; " + sdt + " was left as it was\n"))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(sdt));
}

TEST_F(NetworkCli, ChecksADeviceTextAsTheWindowDoesAndNeverSaysAPasswordBack) {
    const QString file = home.filePath("Support/RSPort.cfg");
    auto r = run({"port", "1", "9600", "\nsocket://127.0.0.1:3001 "}, false);
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "1, 9600 ,socket://127.0.0.1:3001\r\n");

    const QString huge = "socket://" + QString(100000, u'a') + ":3001";
    for (const QStringList& bad :
         {QStringList{"port", "1", "9600", "socket://tech:s3cret@press7:3001"},
          {"--device", "rfc2217://tech:s3cret@press7:3001", "read", "W1020"},
          {"port", "1", "9600", huge},
          {"--device", "rfc2217:/press7:3001", "read", "W1020"}}) {
        r = run(bad, false);
        EXPECT_EQ(r.exit, 2);
        EXPECT_FALSE(r.err.contains("s3cret"));
        EXPECT_LT(r.err.size(), 400);
    }
    EXPECT_TRUE(r.err.startsWith("telvane-cli: rfc2217:/press7:3001 is not a serial device server"))
        << r.err.toStdString();
}

TEST_F(NetworkCli, FindSaysItAskedARawServerOnceAtItsServersSpeed) {
    QTcpServer silent; // takes the connection, and nothing ever answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString device = QString("socket://127.0.0.1:%1").arg(silent.serverPort());
    const auto r = run({"find", device}, false);
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, "telvane-cli: No board answered at its server's speed on " + device + ".\n");
}

} // namespace
