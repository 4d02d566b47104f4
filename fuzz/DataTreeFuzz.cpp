// The unpacked package description, a data-tree file: its index and every
// block it points at, stored or zlib-compressed.
#include "fuzz/FuzzScratch.h"
#include "package/DataTree.h"

#include <cstdlib>

namespace {

void ReadEveryBlock(const DataTree& tree, const std::vector<DataNode>& nodes) {
    for (const DataNode& node : nodes) {
        if (node.value.kind == ValueKind::Blob) {
            const BlobRef ref = ValueBlob(node.value);
            const std::vector<char> bytes = tree.ReadBlob(ref);
            // At most the unpacked size and the closing zero byte.
            if (!bytes.empty() && (bytes.back() != '\0' || bytes.size() > static_cast<size_t>(ref.unpackedSize) + 1))
                std::abort();
        }
        ValueText(node.value);
        ValueInt(node.value);
        ReadEveryBlock(tree, node.children);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataTree tree;
    if (!tree.Open(fuzz::WriteInputFile(fuzz::AsText(data, size))))
        return 0;
    ReadEveryBlock(tree, tree.TopLevel());
    return 0;
}
