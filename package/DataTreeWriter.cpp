/*
 * Builds data-tree files in the layout DataTree reads. AddBlock appends each block to an in-memory
 * data area, and since that area opens the file its offsets are file offsets. Finish copies the
 * area, then writes a marker byte, the top-level count, each node depth-first and finally the
 * index offset. Blocks must therefore be added first, with their refs placed in the nodes given to
 * Finish.
 */
#include "package/DataTreeWriter.h"

#include "package/ZlibDeflate.h"

namespace {

// Low byte first: PutLE(out, 0x1234, 2) appends 0x34, 0x12.
void PutLE(std::string& out, uint32_t v, int width) {
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutI32(std::string& out, int32_t v) { PutLE(out, static_cast<uint32_t>(v), 4); }

void PutNode(std::string& out, const DataNode& node) {
    PutI32(out, node.key);
    // A list node with no children still writes a count of 0, so hasChildList survives a round
    // trip.
    const bool withChildren = node.hasChildList || !node.children.empty();
    uint8_t type = static_cast<uint8_t>(node.value.kind);
    if (node.value.kind == ValueKind::Blob)
        type |= static_cast<uint8_t>((node.value.blob.method & 0x03) << 5);
    if (withChildren)
        type |= 0x80;
    out.push_back(static_cast<char>(type));
    if (withChildren)
        PutLE(out, static_cast<uint16_t>(node.children.size()), 2);
    const DataValue& v = node.value;
    switch (v.kind) {
    case ValueKind::Byte: PutLE(out, static_cast<uint32_t>(v.number), 1); break;
    case ValueKind::Short: PutLE(out, static_cast<uint32_t>(v.number), 2); break;
    case ValueKind::Int: PutI32(out, v.number); break;
    case ValueKind::Text:
        PutI32(out, static_cast<int32_t>(v.text.size()));
        out += v.text;
        break;
    case ValueKind::Blob:
        PutI32(out, v.blob.offset);
        PutI32(out, v.blob.storedSize);
        PutI32(out, v.blob.unpackedSize);
        break;
    case ValueKind::None: break;
    }
    for (const DataNode& child : node.children)
        PutNode(out, child);
}

}  // namespace

std::string DeflateZlib(std::string_view bytes) { return Deflate(bytes, DeflateFormat::Zlib); }

BlobRef DataTreeWriter::AddBlock(std::string_view bytes, bool compress) {
    BlobRef ref;
    ref.offset = static_cast<int32_t>(data_.size());
    ref.unpackedSize = static_cast<int32_t>(bytes.size());
    ref.method = compress ? 1 : 0;
    if (compress)
        data_ += DeflateZlib(bytes);
    else
        data_ += bytes;
    // Measured after the append, so a compressed block records its deflated length.
    ref.storedSize = static_cast<int32_t>(data_.size()) - ref.offset;
    return ref;
}

std::string DataTreeWriter::Finish(const std::vector<DataNode>& topLevel) const {
    std::string out = data_;
    const auto indexOffset = static_cast<int32_t>(out.size());
    // Marker byte the reader skips; the count follows it.
    out.push_back('\0');
    PutI32(out, static_cast<int32_t>(topLevel.size()));
    for (const DataNode& node : topLevel)
        PutNode(out, node);
    PutI32(out, indexOffset);
    return out;
}

DataNode TextNode(int32_t key, std::string text) {
    DataNode n;
    n.key = key;
    n.value = DataValue::Text(std::move(text));
    return n;
}

DataNode IntNode(int32_t key, int32_t value) {
    DataNode n;
    n.key = key;
    n.value = DataValue::Integer(ValueKind::Int, value);
    return n;
}

DataNode BlobNode(int32_t key, const BlobRef& ref) {
    DataNode n;
    n.key = key;
    n.value = DataValue::Blob(ref);
    return n;
}

DataNode ListNode(int32_t key, std::vector<DataNode> children) {
    DataNode n;
    n.key = key;
    n.children = std::move(children);
    n.hasChildList = true;
    return n;
}
