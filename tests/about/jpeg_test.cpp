/*
 * Checks the JPEG codec in two ways. First, a round trip through EncodeJpeg, ReadJpegInfo and
 * DecodeJpeg in both scan modes. Second, a table of damaged streams, mostly built from the bundled
 * about picture by finding markers with FindMarker and then cutting or overwriting bytes. Each
 * damaged stream must decode to a null image with an error text that contains the row's reason,
 * rather than ending the process. ReadJpegInfo must succeed on rows damaged after the frame header
 * and report the same reason on the others.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "assets/about_picture.h"
#include "tests/about/jpeg_fixtures.h"
#include "ui/about/jpeg_decode.h"
#include "ui/about/jpeg_encode.h"

namespace tarnwick::ui {
namespace {

using ::testing::HasSubstr;
using namespace tarnwick::ui::testing;

// The test relies on quality 95 keeping the flat quadrants within the tolerance of 6 checked
// below; both scan modes run the same checks, told apart in failures by SCOPED_TRACE.
TEST(JpegCodec, RoundTripKeepsSizeComponentsScanModeAndColours) {
    const QImage source = FourQuadrants();
    for (const JpegScans scans : {JpegScans::Baseline, JpegScans::Progressive}) {
        SCOPED_TRACE(scans == JpegScans::Progressive ? "progressive" : "baseline");
        const JpegEncoding encoded = EncodeJpeg(source, 95, scans);
        ASSERT_EQ(encoded.error, "");
        ASSERT_FALSE(encoded.bytes.empty());

        const JpegInfo info = ReadJpegInfo(encoded.bytes);
        EXPECT_EQ(info.error, "");
        EXPECT_EQ(info.width, 32);
        EXPECT_EQ(info.height, 32);
        EXPECT_EQ(info.components, 3);
        EXPECT_EQ(info.bitsPerSample, 8);
        // The header's progressive flag must follow the scan mode that was asked for.
        EXPECT_EQ(info.progressive, scans == JpegScans::Progressive);

        const JpegDecoding decoded = DecodeJpeg(encoded.bytes);
        ASSERT_EQ(decoded.error, "");
        ASSERT_EQ(decoded.image.size(), source.size());
        // The middle of each quadrant, away from the block edges the codec blurs.
        for (const QPoint at : {QPoint(8, 8), QPoint(24, 8), QPoint(8, 24), QPoint(24, 24)}) {
            const QColor want = source.pixelColor(at);
            const QColor got = decoded.image.pixelColor(at);
            // Each channel may drift by up to 6 levels; the point is streamed so a failure names
            // the quadrant.
            EXPECT_NEAR(got.red(), want.red(), 6) << at.x() << "," << at.y();
            EXPECT_NEAR(got.green(), want.green(), 6) << at.x() << "," << at.y();
            EXPECT_NEAR(got.blue(), want.blue(), 6) << at.x() << "," << at.y();
        }
    }
}

// The middle of the entropy-coded data of the first scan.
std::size_t MiddleOfFirstScan(const Bytes& data) {
    // Assumes the data holds a start-of-scan marker. The two bytes after the marker are the
    // big-endian header length, which counts itself but not the marker: a length of 12 puts the
    // data start 2 + 12 = 14 bytes past the marker.
    const std::size_t scanHeader = FindMarker(data, kStartOfScan);
    const std::size_t headerLength = (data[scanHeader + 2] << 8) | data[scanHeader + 3];
    const std::size_t dataStart = scanHeader + 2 + headerLength;
    // The scan's data ends at the first marker that is neither a stuffed 0xFF nor a restart.
    const auto endsScan = [&](std::size_t i) {
        // Restart markers run from 0xD0 to 0xD7, so masking off the low three bits folds them all
        // onto kFirstRestart (0xD5 & 0xF8 = 0xD0); 0xFF followed by 0x00 is a stuffed data byte
        // and does not end the scan.
        return data[i] == 0xFF && data[i + 1] != 0 && (data[i + 1] & 0xF8) != kFirstRestart;
    };
    std::size_t next = dataStart;
    // If no ending marker turns up, next stops at the last index, size - 1.
    while (next + 1 < data.size() && !endsScan(next)) {
        ++next;
    }
    // The midpoint between the data start and the ending marker; the caller overwrites two bytes
    // starting here.
    return (dataStart + next) / 2;
}

// One row of the damage table: a label for SCOPED_TRACE, the bytes to read, and what both readers
// must say.
struct DamagedStream {
    const char* what;
    Bytes bytes;
    const char* reason;   // part of libjpeg's own words for the fault
    bool headerReadable;  // the fault lies beyond the frame header
};

// Apart from the first three rows, every row is cut or patched from the about picture, which the
// checks below expect to be a progressive frame 300 pixels wide.
std::vector<DamagedStream> DamagedStreams() {
    const Bytes good = Copy(assets::AboutPicture());
    std::vector<DamagedStream> rows;
    rows.push_back({"no data", {}, "Empty input file", false});
    rows.push_back({"not a JPEG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A},
                    "Not a JPEG file", false});
    // A start-of-image marker with nothing after it.
    rows.push_back({"start marker only", {0xFF, kStartOfImage}, "contains no image", false});
    const std::size_t firstScan = FindMarker(good, kStartOfScan);
    // Ends just before the SOS marker, so the tables are present but no scan begins.
    rows.push_back({"cut before the first scan", FirstBytes(good, firstScan), "missing SOS marker",
                    false});
    // Halving keeps the headers but ends inside the image data, so only full decoding fails.
    rows.push_back({"cut in half", FirstBytes(good, good.size() / 2), "Premature end", true});
    // Dropping the last two bytes removes just the end-of-image marker.
    rows.push_back({"end marker missing", FirstBytes(good, good.size() - 2), "Premature end", true});

    // libjpeg's default error manager ends the process on this one.
    Bytes bogusTable = good;
    const std::size_t table = FindMarker(good, kHuffmanTable);
    // Offset 5 from the DHT marker skips the marker (2), the length (2) and the class and index
    // byte (1), landing on the 16 code-count bytes; 0xFF in each of them claims far more codes
    // than each bit length can hold.
    std::fill_n(bogusTable.begin() + static_cast<std::ptrdiff_t>(table + 5), 16, 0xFF);
    rows.push_back({"Huffman table with impossible code counts", bogusTable,
                    "Bogus Huffman table definition", false});

    Bytes zeroWidth = good;
    const std::size_t frame = FindMarker(good, kProgressiveFrame);
    // In a frame header the width sits 7 and 8 bytes past the marker: marker 2, length 2,
    // precision 1, height 2.
    zeroWidth[frame + 7] = 0;
    zeroWidth[frame + 8] = 0;
    rows.push_back({"frame of width 0", zeroWidth, "Empty JPEG image", false});

    Bytes endInScan = good;
    const std::size_t middle = MiddleOfFirstScan(good);
    // An end-of-image marker planted mid-scan, so decoding meets it too early while everything
    // before the scan stays readable.
    endInScan[middle] = 0xFF;
    endInScan[middle + 1] = kEndOfImage;
    rows.push_back({"end marker inside a scan", endInScan, "Corrupt JPEG data", true});
    return rows;
}

// Every row must decode to a null image, and its reason must appear in the decoder's error text.
TEST(JpegDecode, DamagedStreamsGiveTheReasonAndNoPicture) {
    for (const DamagedStream& row : DamagedStreams()) {
        SCOPED_TRACE(row.what);
        const JpegDecoding decoded = DecodeJpeg(row.bytes);
        EXPECT_TRUE(decoded.image.isNull());
        EXPECT_THAT(decoded.error, HasSubstr(row.reason));

        const JpegInfo info = ReadJpegInfo(row.bytes);
        // Rows damaged after the frame header still give the picture's width of 300.
        if (row.headerReadable) {
            EXPECT_EQ(info.error, "");
            EXPECT_EQ(info.width, 300);
        } else {
            EXPECT_THAT(info.error, HasSubstr(row.reason));
        }
    }
}

TEST(JpegEncode, EmptyPictureIsAnErrorNotAnExit) {
    // A null QImage must come back as an error text with no bytes, not end the process.
    const JpegEncoding encoded = EncodeJpeg(QImage(), 90, JpegScans::Progressive);
    EXPECT_TRUE(encoded.bytes.empty());
    EXPECT_THAT(encoded.error, HasSubstr("Empty JPEG image"));
}

}  // namespace
}  // namespace tarnwick::ui
