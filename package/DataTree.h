// Reader of the package description: a data-tree file, i.e. a forest of keyed
// nodes with typed values, an index at the end and data blocks in front of it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Where a data block lives in the file and how it is stored.
struct BlobRef {
    int32_t offset = 0;
    int32_t storedSize = 0;
    int32_t unpackedSize = 0;
    uint8_t method = 0;  // 0 stored as is, 1 zlib stream; 2 and 3 have no decoder
};

enum class ValueKind : uint8_t { None = 0, Byte = 1, Short = 2, Int = 3, Text = 4, Blob = 5 };

struct DataValue {
    ValueKind kind = ValueKind::None;
    int32_t number = 0;  // kinds 1 to 3, sign-extended
    std::string text;    // kind 4
    BlobRef blob;        // kind 5

    static DataValue Integer(ValueKind kind, int32_t n);
    static DataValue Text(std::string t);
    static DataValue Blob(const BlobRef& ref);
};

struct DataNode {
    int32_t key = 0;
    DataValue value;
    std::vector<DataNode> children;
    // Written with a child count even when it has no children (type bit 7).
    bool hasChildList = false;

    int ChildCount() const { return static_cast<int>(children.size()); }
    // First child with the key; a shared empty node (or value) when there is
    // none, or DataTreeNotFound when `required` is set.
    const DataNode& Child(int32_t key, bool required = false) const;
    const DataValue& ChildValue(int32_t key, bool required = false) const;
};

// Raised only when a look-up is asked to insist on its key.
class DataTreeNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataTree {
public:
    DataTree() = default;
    ~DataTree();
    DataTree(const DataTree&) = delete;
    DataTree& operator=(const DataTree&) = delete;

    // Reads the index; false (and an empty tree) when the file cannot be
    // opened. The file stays open so that blocks can be read.
    bool Open(const std::string& path);
    // The nodes stay readable; blocks no longer.
    void Close();

    const std::string& Path() const { return path_; }
    const std::vector<DataNode>& TopLevel() const { return nodes_; }
    const DataNode& Item(int32_t key, bool required = false) const;
    const DataValue& Value(int32_t key, bool required = false) const;

    // What the block's stored bytes yield, never more than its unpacked
    // size, followed by one zero byte (only that byte when nothing decodes,
    // as for methods 2 and 3). Empty when the unpacked size is 0 or less,
    // the file is closed, or the block lies outside it.
    std::vector<char> ReadBlob(const BlobRef& ref) const;

private:
    std::string path_;
    FILE* file_ = nullptr;
    int64_t fileSize_ = 0;
    std::vector<DataNode> nodes_;
};

// Convenience readers: text of kind 4, integer of kinds 1 to 3, blob of kind 5
// (otherwise all three sizes -1).
std::string ValueText(const DataValue& v);
int32_t ValueInt(const DataValue& v);
BlobRef ValueBlob(const DataValue& v);

const DataNode& EmptyDataNode();
const DataValue& EmptyDataValue();
