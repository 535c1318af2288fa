// The device text: one check for the Comm Port window, the command line and
// the settings file, and the parser of serial device server addresses.
#include "DeviceText.h"
#include "AnySerialPort.h"
#include "LinkFixture.h"
#include "NetworkDevice.h"
#include "PortSettingsFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Usage = " is not a serial device server: write socket://HOST:PORT or "
                      "rfc2217://HOST:PORT (an IPv6 address in brackets, as in [::1])";

TEST(DeviceTextTest, ServerAddressesAreReadAsWrittenBracketedIPv6AndTheLastPortIncluded) {
    using NetworkDevice::Kind;
    const struct {
        const char* text;
        Kind kind;
        const char* host;
        quint16 port;
    } accepted[] = {
        {"socket://[::1]:65535", Kind::Socket, "::1", 65535},
        {"rfc2217://[fe80::1:2]:3002", Kind::Rfc2217, "fe80::1:2", 3002},
        {"RFC2217://10.1.2.3:1", Kind::Rfc2217, "10.1.2.3", 1},
        {"socket://255.255.255.255:3001", Kind::Socket, "255.255.255.255", 3001},
        {"socket://press7-server.plant.example:3001", Kind::Socket, "press7-server.plant.example",
         3001},
        {"  rfc2217://press7:65535 \n", Kind::Rfc2217, "press7", 65535},
    };
    for (const auto& a : accepted) {
        SCOPED_TRACE(a.text);
        EXPECT_EQ(DeviceText::problem(a.text), std::nullopt);
        const auto parsed = NetworkDevice::parse(a.text);
        ASSERT_TRUE(std::holds_alternative<NetworkDevice::Address>(parsed));
        const auto& address = std::get<NetworkDevice::Address>(parsed);
        EXPECT_EQ(address.kind, a.kind);
        EXPECT_EQ(address.host, a.host);
        EXPECT_EQ(address.port, a.port);
    }
}

TEST(DeviceTextTest, MalformedServerAddressesAndLenientNumbersAreRefusedInWords) {
    const struct {
        const char* text;
        QString words;
    } refused[] = {
        {"rfc2217:/h:9", "rfc2217:/h:9" + Usage},
        {"tcp://h:9", "tcp://h:9" + Usage},
        {"press7:3001", "press7:3001" + Usage},
        {"socket://[::1]", "socket://[::1]" + Usage},
        {"socket://::1:3001", "socket://::1:3001" + Usage},
        {"socket://h:65536", "the port of socket://h:65536 is not a number from 1 to 65535"},
        {"socket://h:0", "the port of socket://h:0 is not a number from 1 to 65535"},
        // A password is never said back.
        {"socket://tech:s3cret@press7:3001", "socket://****@press7:3001" + Usage},
        {"rfc2217:/tech:s3cret@h:9", "rfc2217:/****@h:9" + Usage},
        {"/dev/tty\nUSB0", "The device text holds a control character (at character 9)."},
        {"/dev/ttyUSB0,x", "The device text /dev/ttyUSB0,x holds a comma, which the port settings "
                           "file cannot keep."},
        {"/dev/\u0442ty", "The device text /dev/\u0442ty holds the character \u0442, which the "
                          "port settings file cannot keep."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(DeviceText::problem(QString::fromUtf8(r.text)), r.words);
    }
    // The system reads these as 127.0.0.1 (0177 in octal); a reader may not.
    for (const QString host : {"127.1", "2130706433", "0177.0.0.1", "0x7f.1"}) {
        const QString text = "socket://" + host + ":3001";
        EXPECT_EQ(DeviceText::problem(text),
                  text +
                      " is not a serial device server: write an IPv4 address as four numbers "
                      "from 0 to 255 without leading zeros (" +
                      host + " stands for 127.0.0.1)");
    }
    const QString huge = "socket://" + QString(100000, u'a') + ":3001";
    const auto tooLong = DeviceText::problem(huge);
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(*tooLong, "The device text is 100014 characters long; a device or server address "
                        "has at most 1024.");
    EXPECT_LT(DeviceText::shown(huge).size(), 100);
}

TEST(DeviceTextTest, TheLongestTextTakenReadsBackWholeAndALongerOneOpensNothing) {
    EnsureCoreApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath("Support/RSPort.cfg");
    const QString longest = "socket://" + QString(DeviceText::MaxLength - 14, u'a') + ":3001";
    ASSERT_EQ(longest.size(), DeviceText::MaxLength);
    ASSERT_EQ(DeviceText::problem(longest), std::nullopt);
    ASSERT_TRUE(PortSettingsFile::write(path, {99, "19200", longest}));
    EXPECT_EQ(PortSettingsFile::read(path)->device, longest);

    // Written by hand past what the reader reads: too long, not another port.
    const QString beyond = "socket://" + QString(4075, u'a') + ":3001";
    ASSERT_TRUE(PortSettingsFile::write(path, {1, "9600", beyond}));
    const auto read = PortSettingsFile::read(path);
    ASSERT_TRUE(read);
    AnySerialPort port;
    EXPECT_FALSE(port.open(*read));
    EXPECT_EQ(port.errorString(), DeviceText::problem(read->device));
    EXPECT_TRUE(port.errorString().startsWith("The device text is "));
    // Nor is a malformed server address opened as a local path.
    EXPECT_FALSE(port.open({1, "9600", "rfc2217:/h:9"}));
    EXPECT_EQ(port.errorString(), "rfc2217:/h:9" + Usage);
}

} // namespace
