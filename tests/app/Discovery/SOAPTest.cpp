/*
 * Checks both directions of a SOAP exchange without a network: a request is built from an action
 * name, a service type and a list of arguments, and canned HTTP answers are read into a map of
 * outputs or an error. The first test also passes a serialized body to XMLDocument, so the
 * escaping on the way out is checked against the parsing on the way in. The reader has three
 * outcomes that callers must tell apart: success with a map, success with no map, and failure.
 */
#include "app/Discovery/SOAP/SOAPRequestSerializer.h"
#include "app/Discovery/SOAP/SOAPResponseSerializer.h"
#include "app/Discovery/XML/XMLDocument.h"

#include <gtest/gtest.h>

namespace {

const QString transport = QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1");

// Returns the first match, so a second header of the same name would go unseen. A missing header
// gives a null array, which compares equal to an empty one.
QByteArray header(const discovery::HttpHeaders& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The body goes in verbatim: callers escape it themselves and declare any namespace prefix other
// than s.
QByteArray envelope(const QByteArray& body) {
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + body +
           "</s:Body></s:Envelope>";
}

} // namespace

TEST(SOAPRequestSerializer, BuildsTheEnvelopeAndHeaders) {
    // The empty third member means an action without arguments; the action element must still be
    // written.
    const SOAPRequestSerializer::Parameters stop{QStringLiteral("Stop"), transport, {}};
    const auto request = SOAPRequestSerializer::serializeRequest({}, &stop);
    ASSERT_TRUE(request);
    // Compared byte for byte, so the attribute order and the explicit end tag of the action
    // element are part of the expectation.
    EXPECT_EQ(request->body,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope "
              "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
              "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><u:Stop "
              "xmlns:u=\"urn:schemas-upnp-org:service:AVTransport:1\"></u:Stop></s:Body></s:Envelope>");
    EXPECT_EQ(header(request->headers, "Content-Length"), QByteArray::number(request->body.size()));
    EXPECT_EQ(header(request->headers, "Content-Type"), "text/xml; charset=\"utf-8\"");
    EXPECT_EQ(header(request->headers, "SOAPACTION"), "\"urn:schemas-upnp-org:service:AVTransport:1#Stop\"");
    // Without parameters there is no action to name, so the result is empty rather than an
    // envelope with an empty body.
    EXPECT_FALSE(SOAPRequestSerializer::serializeRequest({}, nullptr));

    const SOAPRequestSerializer::Parameters set{
        QStringLiteral("SetAVTransportURI"),
        transport,
        {{QStringLiteral("InstanceID"), QStringLiteral("0")},
         {QStringLiteral("CurrentURI"), QStringLiteral("http://h/a.mp3?x=1&y=<2>")},
         {QStringLiteral("CurrentURIMetaData"), QStringLiteral("<DIDL-Lite><item id=\"1\"/></DIDL-Lite>")}}};
    // The two headers handed in are treated differently: the caller's Content-Type survives, while
    // SOAPACTION is always derived from the parameters, so "stale" must be gone.
    const auto withArguments = SOAPRequestSerializer::serializeRequest(
        {{"Content-Type", "application/soap+xml"}, {"SOAPACTION", "stale"}}, &set);
    ASSERT_TRUE(withArguments);
    EXPECT_EQ(header(withArguments->headers, "Content-Type"), "application/soap+xml");
    EXPECT_EQ(header(withArguments->headers, "SOAPACTION"),
              "\"urn:schemas-upnp-org:service:AVTransport:1#SetAVTransportURI\"");
    const QByteArray& body = withArguments->body;
    EXPECT_TRUE(body.contains("<CurrentURI>http://h/a.mp3?x=1&amp;y=&lt;2&gt;</CurrentURI>"));
    // Arguments keep the order in which they were listed. Keeping them in a sorted map would put
    // CurrentURI ahead of InstanceID and break this.
    EXPECT_LT(body.indexOf("<InstanceID>"), body.indexOf("<CurrentURI>"));
    EXPECT_LT(body.indexOf("<CurrentURI>"), body.indexOf("<CurrentURIMetaData>"));
    const auto parsed = XMLDocument::parse(body);
    ASSERT_TRUE(parsed.isSuccess());
    // The metadata is XML carried as text. It has to come back as the string value of one element,
    // not as child elements, which works only if its markup was escaped.
    const auto metadata = parsed.value()->firstChild(QStringLiteral("//CurrentURIMetaData"));
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->stringValue(), QStringLiteral("<DIDL-Lite><item id=\"1\"/></DIDL-Lite>"));
}

TEST(SOAPResponseSerializer, ReadsOutputsAndFaults) {
    const QByteArray outputs =
        envelope("<u:GetMediaInfoResponse xmlns:u=\"urn:x\"><NrTracks>NOT_IMPLEMENTED</NrTracks>"
                 "<MediaDuration></MediaDuration><CurrentURI>http://h/a&amp;b</CurrentURI>"
                 "</u:GetMediaInfoResponse>");
    // Of three outputs one remains: NOT_IMPLEMENTED and the empty MediaDuration are left out of
    // the map, and the entity in CurrentURI is decoded to a plain ampersand.
    const auto read = SOAPResponseSerializer::readResponse({200, "text/xml", outputs});
    ASSERT_TRUE(read.isSuccess());
    ASSERT_TRUE(read.value());
    EXPECT_EQ(*read.value(),
              (QMap<QString, QString>{{QStringLiteral("CurrentURI"), QStringLiteral("http://h/a&b")}}));

    // An action without outputs gives a map that is present but empty. The u prefix is not
    // declared here, and the answer must be readable all the same.
    const auto empty =
        SOAPResponseSerializer::readResponse({200, "application/xml", envelope("<u:StopResponse/>")});
    ASSERT_TRUE(empty.isSuccess());
    EXPECT_TRUE(empty.value() && empty.value()->isEmpty());

    // A 200 with no body at all is also a success, but holds no map, unlike the empty map above.
    const auto noBody = SOAPResponseSerializer::readResponse({200, "text/xml", {}});
    ASSERT_TRUE(noBody.isSuccess());
    EXPECT_FALSE(noBody.value());

    const QByteArray fault =
        envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring>"
                 "<detail><UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\">"
                 "<errorCode>718</errorCode><errorDescription>Invalid InstanceID"
                 "</errorDescription></UPnPError></detail></s:Fault>");
    // The UPnP errorCode inside the detail becomes the error's code, while the SOAP fault code and
    // the description travel in userInfo.
    const auto faulted = SOAPResponseSerializer::readResponse({500, "text/xml", fault});
    ASSERT_FALSE(faulted.isSuccess());
    EXPECT_EQ(faulted.error().domain, QStringLiteral("Torvane"));
    EXPECT_EQ(faulted.error().code, 718);
    EXPECT_EQ(faulted.error().userInfo.value(QStringLiteral("faultCode")), QStringLiteral("s:Client"));
    EXPECT_EQ(faulted.error().userInfo.value(QStringLiteral("errorDescription")),
              QStringLiteral("Invalid InstanceID"));

    // Without an errorCode the code falls back to -1. userInfo still has its three keys, with null
    // strings for what the fault left out, so contains() cannot tell whether a value was sent.
    const auto bare = SOAPResponseSerializer::readResponse(
        {500, "text/xml", envelope("<s:Fault><faultcode>s:Server</faultcode></s:Fault>")});
    ASSERT_FALSE(bare.isSuccess());
    EXPECT_EQ(bare.error().code, -1);
    EXPECT_EQ(bare.error().userInfo.size(), 3);
    EXPECT_TRUE(bare.error().userInfo.value(QStringLiteral("faultString")).isNull());
    EXPECT_TRUE(bare.error().userInfo.contains(QStringLiteral("errorDescription")));
}

TEST(SOAPResponseSerializer, AnswersThatCannotBeReadAreFailures) {
    struct Case {
        const char* name;
        discovery::HttpResponse response;
    };
    // The status and the content type are enough to refuse an answer whose body is well formed. An
    // empty body fails with a 500, although it succeeds with a 200.
    const Case cases[] = {
        {"not found", {404, "text/xml", envelope("<u:PlayResponse/>")}},
        {"redirect", {302, "", ""}},
        {"wrong content type", {200, "text/html", envelope("<u:PlayResponse/>")}},
        {"malformed success", {200, "text/xml", "<s:Envelope><s:Body>"}},
        {"malformed fault", {500, "text/xml", "<oops"}},
        {"empty fault", {500, "text/xml", ""}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(SOAPResponseSerializer::readResponse(c.response).isSuccess()) << c.name;
}
