/*
 * Reads a data-tree file: Open takes the last four bytes as the index offset, reads from there up
 * to those four bytes and parses the index recursively into DataNode trees. Blocks stay in the
 * file, and ReadBlob fetches and decodes them on demand while it is open. Look-ups scan one level
 * and return the first match, a shared static empty, or DataTreeNotFound. Every parse goes through
 * ByteCursor, so damaged data yields zeros or fewer nodes, never a failed Open.
 */
#include "package/DataTree.h"

#include "package/ByteCursor.h"
#include "package/ZlibInflate.h"

#include <algorithm>

namespace {

// A hostile index could nest nodes without end; real descriptions nest a few
// levels, so anything deeper is cut off.
constexpr int kMaxDepth = 64;
// Key, type byte: the least a node occupies.
constexpr size_t kMinNodeBytes = 5;

// Type byte layout: bits 0 to 4 the kind, bits 5 and 6 a blob's method, bit 7 a child count
// follows; 0xA5 is a blob (5), method (0xA5 >> 5) & 3 = 1, with children.
constexpr uint8_t kKindMask = 0x1F;
constexpr uint8_t kMethodShift = 5;
constexpr uint8_t kMethodMask = 0x03;
constexpr uint8_t kHasChildrenBit = 0x80;

// Kinds 0 and 6 to 31 consume no value bytes and give a None value, so the next bytes are read as
// the following node.
DataValue ReadValue(ByteCursor& in, uint8_t type) {
    const auto kind = static_cast<uint8_t>(type & kKindMask);
    switch (kind) {
    case 1: return DataValue::Integer(ValueKind::Byte, in.I8());
    case 2: return DataValue::Integer(ValueKind::Short, in.I16());
    case 3: return DataValue::Integer(ValueKind::Int, in.I32());
    // The int32 length comes first; a length past the data takes only what remains.
    case 4: return DataValue::Text(in.Text(in.I32()));
    case 5: {
        BlobRef ref;
        ref.offset = in.I32();
        ref.storedSize = in.I32();
        ref.unpackedSize = in.I32();
        ref.method = static_cast<uint8_t>((type >> kMethodShift) & kMethodMask);
        return DataValue::Blob(ref);
    }
    default: return {};
    }
}

// Reads up to `count` nodes; stops early when the data runs out, so a damaged
// count never produces more nodes than the bytes can hold.
void ReadNodes(ByteCursor& in, int64_t count, int depth, std::vector<DataNode>& out);

// Stream order: key, type, optional signed 16-bit child count, value, then the children right
// after; only a positive count below kMaxDepth is followed.
DataNode ReadNode(ByteCursor& in, int depth) {
    DataNode node;
    node.key = in.I32();
    const uint8_t type = in.U8();
    int16_t childCount = 0;
    if (type & kHasChildrenBit) {
        node.hasChildList = true;
        childCount = in.I16();
    }
    node.value = ReadValue(in, type);
    if (childCount > 0 && depth < kMaxDepth)
        ReadNodes(in, childCount, depth + 1, node.children);
    return node;
}

void ReadNodes(ByteCursor& in, int64_t count, int depth, std::vector<DataNode>& out) {
    // The reservation follows the bytes left, not the claimed count: a count of 1,000,000 with 100
    // bytes left reserves 20 nodes.
    out.reserve(static_cast<size_t>(std::min<int64_t>(count, in.Remaining() / kMinNodeBytes)));
    for (int64_t i = 0; i < count && in.Remaining() > 0; ++i)
        out.push_back(ReadNode(in, depth));
}

// Linear scan; a later node with the same key stays in the vector but is never found by key.
const DataNode* FindFirst(const std::vector<DataNode>& nodes, int32_t key) {
    auto it = std::find_if(nodes.begin(), nodes.end(), [key](const DataNode& n) { return n.key == key; });
    return it == nodes.end() ? nullptr : &*it;
}

// Returns references, never null; the empty node lives for the whole program, so callers may keep
// it.
const DataNode& ItemOrEmpty(const std::vector<DataNode>& nodes, int32_t key, bool required) {
    if (const DataNode* n = FindFirst(nodes, key))
        return *n;
    if (required)
        throw DataTreeNotFound("get_item:: not found");
    return EmptyDataNode();
}

const DataValue& ValueOrEmpty(const std::vector<DataNode>& nodes, int32_t key, bool required) {
    if (const DataNode* n = FindFirst(nodes, key))
        return n->value;
    if (required)
        throw DataTreeNotFound("get_value:: not found");
    return EmptyDataValue();
}

}  // namespace

DataValue DataValue::Integer(ValueKind kind, int32_t n) {
    DataValue v;
    v.kind = kind;
    v.number = n;
    return v;
}

DataValue DataValue::Text(std::string t) {
    DataValue v;
    v.kind = ValueKind::Text;
    v.text = std::move(t);
    return v;
}

DataValue DataValue::Blob(const BlobRef& ref) {
    DataValue v;
    v.kind = ValueKind::Blob;
    v.blob = ref;
    return v;
}

const DataNode& DataNode::Child(int32_t key, bool required) const {
    return ItemOrEmpty(children, key, required);
}

const DataValue& DataNode::ChildValue(int32_t key, bool required) const {
    return ValueOrEmpty(children, key, required);
}

const DataNode& EmptyDataNode() {
    static const DataNode empty;
    return empty;
}

const DataValue& EmptyDataValue() {
    static const DataValue empty;
    return empty;
}

DataTree::~DataTree() { Close(); }

bool DataTree::Open(const std::string& path) {
    Close();
    nodes_.clear();
    path_ = path;
    // The "e" flag makes glibc open the file close-on-exec.
    file_ = std::fopen(path.c_str(), "rbe");
    if (!file_)
        return false;
    std::fseek(file_, 0, SEEK_END);
    fileSize_ = std::ftell(file_);
    // Too short to hold an index offset: the open succeeds with an empty tree.
    if (fileSize_ < 4)
        return true;

    std::vector<char> tail(4);
    std::fseek(file_, -4, SEEK_END);
    if (std::fread(tail.data(), 1, 4, file_) != 4)
        return true;
    // With a 100-byte file and offset 60 the index is bytes 60 to 95; an offset of 96 gives an
    // empty index and no nodes.
    const int32_t indexOffset = ByteCursor(tail).I32();
    if (indexOffset < 0 || indexOffset > fileSize_ - 4)
        return true;

    std::vector<char> index(static_cast<size_t>(fileSize_ - 4 - indexOffset));
    std::fseek(file_, indexOffset, SEEK_SET);
    index.resize(std::fread(index.data(), 1, index.size(), file_));
    ByteCursor in(index);
    // Skips the marker byte that DataTreeWriter::Finish writes before the count.
    in.U8();  // index marker
    const int32_t count = in.I32();
    if (count > 0)
        ReadNodes(in, count, 0, nodes_);
    return true;
}

void DataTree::Close() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

const DataNode& DataTree::Item(int32_t key, bool required) const {
    return ItemOrEmpty(nodes_, key, required);
}

const DataValue& DataTree::Value(int32_t key, bool required) const {
    return ValueOrEmpty(nodes_, key, required);
}

std::vector<char> DataTree::ReadBlob(const BlobRef& ref) const {
    // The sum is taken in 64 bits so two large int32 values cannot wrap past the check.
    if (!file_ || ref.unpackedSize <= 0 || ref.offset < 0 || ref.storedSize < 0 ||
        int64_t{ref.offset} + ref.storedSize > fileSize_)
        return {};
    std::fseek(file_, ref.offset, SEEK_SET);
    const auto limit = static_cast<size_t>(ref.unpackedSize);
    size_t storedLeft = static_cast<size_t>(ref.storedSize);
    // Caps every read at the stored size left, so decoding never runs on into the bytes after the
    // block.
    const auto readStored = [&](char* buffer, size_t size) {
        const size_t got = std::fread(buffer, 1, std::min(size, storedLeft), file_);
        storedLeft -= got;
        return got;
    };

    // The unpacked size is only a claim: memory follows what the stored
    // bytes really give.
    std::vector<char> result;
    if (ref.method == 0) {
        // Stored 10, unpacked 4: four bytes are read, then the zero byte is added.
        result.resize(std::min(storedLeft, limit));
        result.resize(readStored(result.data(), result.size()));
    } else if (ref.method == 1) {
        const auto append = [&result](const char* p, size_t n) { result.insert(result.end(), p, p + n); };
        // Methods 2 and 3 take neither branch, leaving only the zero byte.
        InflateZlib(readStored, append, limit);
    }
    // The trailing zero lets a text block be used as a C string.
    result.push_back('\0');
    return result;
}

std::string ValueText(const DataValue& v) { return v.kind == ValueKind::Text ? v.text : std::string(); }

int32_t ValueInt(const DataValue& v) {
    switch (v.kind) {
    case ValueKind::Byte:
    case ValueKind::Short:
    case ValueKind::Int: return v.number;
    default: return 0;
    }
}

BlobRef ValueBlob(const DataValue& v) {
    if (v.kind == ValueKind::Blob)
        return v.blob;
    // Sizes of -1 mark a value that is not a blob; ReadBlob returns empty for it.
    return BlobRef{-1, -1, -1, 0};
}
