/*
 * Tests DataTree, the reader of the binary tree file the package description uses. Files are built
 * either from raw bytes with small helpers or with DataTreeWriter, written to a temporary folder
 * and opened. The tests check how type bytes decode into kinds, blob methods and child counts.
 * They also cover the shared empty results for missing keys, the exceptions for required look-ups,
 * the ReadBlob size rules, and that truncated or oversized input stays bounded.
 */
#include "package/DataTree.h"
#include "package/DataTreeWriter.h"
#include "tests/common/Bytes.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Writes the value's two's-complement bits as two little-endian bytes, so -300 and -1 round-trip
// through the reader's signed short.
std::string I16(int16_t v) { return LittleEndian(static_cast<uint16_t>(v), 2); }
std::string Byte(uint8_t b) { return std::string(1, static_cast<char>(b)); }
// Three 32-bit fields: offset, stored size, unpacked size. The method does not appear here,
// because the tests set it through the type byte.
std::string BlobValue(int32_t off, int32_t stored, int32_t unpacked) { return I32(off) + I32(stored) + I32(unpacked); }

// A data-tree file made of a data area and raw index nodes.
std::string TreeFile(const std::string& data, int32_t count, const std::string& nodes) {
    // Data area first, then a zero byte, the node count, the node bytes, and last the data area's
    // size. Because the data starts at file offset 0, that size is also where the index begins.
    // With empty data, the file ends in four zero bytes.
    return data + Byte(0) + I32(count) + nodes + I32(static_cast<int32_t>(data.size()));
}

class DataTreeTest : public ::testing::Test {
protected:
    // Tests may call this several times on one tree; each Open replaces what the previous one
    // loaded, which the loops below rely on.
    DataTree& OpenBytes(const std::string& bytes) {
        EXPECT_TRUE(tree.Open(dir.Write("tree.bin", bytes)));
        return tree;
    }
    TempDir dir;
    DataTree tree;
};

// The type bytes followed by a two-byte child count (0x85, 0xA5, 0x84) all have the high bit set,
// and 0x25, which has no count, does not.
TEST_F(DataTreeTest, TypeBytesDecodeKindMethodAndChildren) {
    const std::string data = "hello";
    const std::string nodes =
        // 0x85: blob, method 0, two children (a byte 0xFF and a short)
        I32(10) + Byte(0x85) + I16(2) + BlobValue(0, 5, 5) +
            I32(1) + Byte(0x01) + Byte(0xFF) +
            I32(2) + Byte(0x02) + I16(-300) +
        // 0x25: blob, method 1, no children
        I32(11) + Byte(0x25) + BlobValue(0, 5, 5) +
        // 0xA5: blob, method 1, child count follows (zero)
        I32(12) + Byte(0xA5) + I16(0) + BlobValue(0, 5, 5) +
        // text of length 0, then a negative child count meaning none
        I32(13) + Byte(0x84) + I16(-1) + I32(0);
    OpenBytes(TreeFile(data, 4, nodes));

    const DataNode& blob = tree.Item(10);
    EXPECT_EQ(blob.value.kind, ValueKind::Blob);
    EXPECT_EQ(blob.value.blob.method, 0);
    ASSERT_EQ(blob.ChildCount(), 2);
    // The child byte 0xFF reads back as -1, so one-byte integers are signed.
    EXPECT_EQ(ValueInt(blob.ChildValue(1)), -1);
    EXPECT_EQ(ValueInt(blob.ChildValue(2)), -300);

    EXPECT_EQ(tree.Item(11).value.blob.method, 1);
    EXPECT_EQ(tree.Item(11).ChildCount(), 0);
    EXPECT_EQ(tree.Item(12).value.blob.method, 1);
    EXPECT_EQ(tree.Item(12).ChildCount(), 0);
    EXPECT_EQ(tree.Value(13).kind, ValueKind::Text);
    EXPECT_EQ(ValueText(tree.Value(13)), "");
    EXPECT_EQ(tree.Item(13).ChildCount(), 0);

    // ReadBlob appends a terminating zero, so the five bytes of "hello" come back in a buffer of
    // six.
    const std::vector<char> bytes = tree.ReadBlob(blob.value.blob);
    EXPECT_EQ(std::string(bytes.data()), "hello");
    EXPECT_EQ(bytes.size(), 6u);
    EXPECT_EQ(bytes.back(), '\0');
}

// Counts 0 and -5 both give no nodes. Look-ups of missing keys return references to the same
// shared empty node and value, whose blob reference fields are all -1.
TEST_F(DataTreeTest, EmptyTreeGivesSharedEmptyNodesAndValues) {
    for (int32_t count : {0, -5}) {
        OpenBytes(TreeFile("", count, ""));
        EXPECT_TRUE(tree.TopLevel().empty());
        EXPECT_EQ(&tree.Item(1000), &EmptyDataNode());
        EXPECT_EQ(&tree.Value(1000), &EmptyDataValue());
        EXPECT_EQ(&tree.Item(1000).ChildValue(1), &EmptyDataValue());
        EXPECT_EQ(ValueText(tree.Value(1000)), "");
        EXPECT_EQ(ValueInt(tree.Value(1000)), 0);
        const BlobRef none = ValueBlob(tree.Value(1000));
        EXPECT_EQ(none.offset, -1);
        EXPECT_EQ(none.storedSize, -1);
        EXPECT_EQ(none.unpackedSize, -1);
    }
}

// With required set to true, a missing key throws DataTreeNotFound, and the message names the
// look-up that failed.
TEST_F(DataTreeTest, RequiredLookUpsRaiseTheirTexts) {
    OpenBytes(TreeFile("", 1, I32(5) + Byte(0x03) + I32(7)));
    EXPECT_EQ(ValueInt(tree.Value(5, true)), 7);
    try {
        tree.Item(6, true);
        FAIL() << "no error";
    } catch (const DataTreeNotFound& e) {
        EXPECT_STREQ(e.what(), "get_item:: not found");
    }
    try {
        tree.Item(5).ChildValue(1, true);
        FAIL() << "no error";
    } catch (const DataTreeNotFound& e) {
        EXPECT_STREQ(e.what(), "get_value:: not found");
    }
}

// The key 1000 appears twice and the first node wins. The packed block of 10000 bytes stores in
// under 200, and after Close the nodes stay readable while blobs do not.
TEST_F(DataTreeTest, WriterRoundTripKeepsEveryKindAndFirstMatchWins) {
    DataTreeWriter writer;
    const std::string big(10000, 'x');
    const BlobRef plain = writer.AddBlock("plain bytes", false);
    const BlobRef packed = writer.AddBlock(big, true);
    DataNode list = ListNode(1061, {TextNode(0, "de"), TextNode(1, "fr")});
    DataNode small;
    small.key = 3;
    small.value = DataValue::Integer(ValueKind::Short, -2);
    OpenBytes(writer.Finish({TextNode(1000, "Shop"), TextNode(1000, "second"), IntNode(1033, 4711),
                             BlobNode(1002, plain), BlobNode(1015, packed), list, small, ListNode(1052, {})}));

    EXPECT_EQ(ValueText(tree.Value(1000)), "Shop");
    EXPECT_EQ(ValueInt(tree.Value(1033)), 4711);
    EXPECT_EQ(ValueInt(tree.Value(3)), -2);
    EXPECT_EQ(tree.Item(1061).ChildCount(), 2);
    EXPECT_EQ(ValueText(tree.Item(1061).ChildValue(1)), "fr");
    EXPECT_EQ(tree.Item(1052).ChildCount(), 0);
    EXPECT_EQ(std::string(tree.ReadBlob(ValueBlob(tree.Value(1002))).data()), "plain bytes");
    const std::vector<char> inflated = tree.ReadBlob(ValueBlob(tree.Value(1015)));
    EXPECT_EQ(std::string(inflated.data()), big);
    EXPECT_EQ(ValueBlob(tree.Value(1015)).method, 1);
    EXPECT_LT(ValueBlob(tree.Value(1015)).storedSize, 200);

    tree.Close();
    EXPECT_EQ(ValueText(tree.Value(1000)), "Shop");  // nodes outlive the file
    EXPECT_TRUE(tree.ReadBlob(ValueBlob(tree.Value(1002))).empty());
}

struct BlobCase {
    const char* what;
    BlobRef ref;
    std::string expected;  // without the final zero; "<none>" for no buffer
};

TEST_F(DataTreeTest, ReadBlobCases) {
    const std::string data = "0123456789";
    const std::string packed = DeflateZlib("abcdef");
    const auto packedSize = static_cast<int32_t>(packed.size());
    // Fields are offset, stored size, unpacked size and method, and the zlib stream starts at
    // offset 10, right after the digits. With {2,10,3,0}, reading starts at '2' and keeps three
    // bytes: "234". With {8,2,4,0}, only two bytes are stored, so "89" is returned. Method 2 gives
    // just the terminating zero.
    const BlobCase cases[] = {
        {"unpacked size 0", {0, 10, 0, 0}, "<none>"},
        {"negative unpacked size", {0, 10, -1, 0}, "<none>"},
        {"stored: unpacked smaller cuts", {2, 10, 3, 0}, "234"},
        {"stored: never more than the stored bytes", {8, 2, 4, 0}, "89"},
        {"zlib: inflated shorter gives what inflates", {10, packedSize, 8, 1}, "abcdef"},
        {"zlib: huge unpacked size gives what inflates", {10, packedSize, 2000000000, 1}, "abcdef"},
        {"zlib: unpacked smaller cuts", {10, packedSize, 3, 1}, "abc"},
        {"method 2 has no decoder", {0, 4, 4, 2}, ""},
        {"offset outside the file", {100000, 4, 4, 0}, "<none>"},
        {"stored size past the end", {5, 100000, 4, 0}, "<none>"},
        {"negative offset", {-1, 4, 4, 0}, "<none>"},
        {"huge unpacked size from a few stored bytes", {0, 2, 2000000000, 0}, "01"},
    };
    OpenBytes(TreeFile(data + packed, 0, ""));
    for (const BlobCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<char> got = tree.ReadBlob(c.ref);
        if (c.expected == "<none>") {
            EXPECT_TRUE(got.empty());
            continue;
        }
        // Every non-empty result is the expected bytes plus one terminating zero.
        ASSERT_EQ(got.size(), c.expected.size() + 1);
        EXPECT_EQ(std::string(got.data(), got.size() - 1), c.expected);
        EXPECT_EQ(got.back(), '\0');
    }
}

// Cuts the written index at every length and then tries inputs too short or with bad trailing
// offsets. None of them may crash or report more than the two written nodes.
TEST_F(DataTreeTest, TruncatedFilesNeverCrashAndKeepWhatWasRead) {
    DataTreeWriter writer;
    const std::string whole = writer.Finish({TextNode(1, "first"), ListNode(2, {IntNode(0, 1), IntNode(1, 2)})});
    // Cut the index anywhere but keep a valid offset at the end.
    const std::string index = whole.substr(0, whole.size() - 4);
    for (size_t cut = 0; cut <= index.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The appended zero offset points the reader at the file start, so it still finds an index
        // to parse.
        OpenBytes(index.substr(0, cut) + I32(0));
        EXPECT_LE(tree.TopLevel().size(), 2u);
    }
    for (const std::string& junk : {std::string(), std::string("ab"), I32(-7), I32(1 << 30)}) {
        OpenBytes(junk);
        EXPECT_TRUE(tree.TopLevel().empty());
    }
}

TEST_F(DataTreeTest, HostileIndexIsBounded) {
    // A count of two billion nodes backed by one node's bytes.
    OpenBytes(TreeFile("", 2000000000, I32(1) + Byte(0x03) + I32(9)));
    EXPECT_EQ(tree.TopLevel().size(), 1u);

    // Ten thousand levels of nesting, each claiming one child.
    std::string nested;
    for (int i = 0; i < 10000; ++i)
        nested += I32(i) + Byte(0x80) + I16(1);
    OpenBytes(TreeFile("", 1, nested));
    int depth = 0;
    // Follows the first child down each level and counts the depth, which must stay far below the
    // 10000 levels claimed.
    for (const DataNode* n = &tree.TopLevel().front(); n->ChildCount() > 0; n = &n->children.front())
        ++depth;
    EXPECT_LT(depth, 100);
}

TEST_F(DataTreeTest, MissingFileGivesEmptyTree) {
    // Open returns false for a missing file, and the tree then answers like an empty one, with
    // blob reads also empty.
    EXPECT_FALSE(tree.Open(dir / "absent"));
    EXPECT_TRUE(tree.TopLevel().empty());
    EXPECT_TRUE(tree.ReadBlob({0, 1, 1, 0}).empty());
}

}  // namespace
