// The readers behind Kit::load, one per engine road. No engine header here.
#pragma once

#include "cadkit/engine/Formats.h"
#include "cadkit/engine/ProgressRelay.h"

namespace bvxcad::engine {

struct RecordStore;

// STEP, IGES, BREP and VRML through the engine's document framework.
Result loadCad(const std::filesystem::path& path, Format format, const LoadOptions& options,
               ProgressRelay& progress, std::shared_ptr<const ModelFile>& out);
// Binary and ASCII STL straight into a tessellation with merged vertices.
Result loadStl(const std::filesystem::path& path, const LoadOptions& options, ProgressRelay& progress,
               std::shared_ptr<const ModelFile>& out);
// The same into records of a store of the caller's: one occurrence, part and mesh item, the
// occurrence the model's root. Needs no engine.
Result readStl(const std::filesystem::path& path, ProgressRelay& progress, RecordStore& store, ModelFile& model);
// OBJ with MTL, 3DS and COLLADA through assimp.
Result loadMesh(const std::filesystem::path& path, const LoadOptions& options, ProgressRelay& progress,
                std::shared_ptr<const ModelFile>& out);

// The 3D streams of a PDF's 3D annotations, in page order, known by their dictionaries; with
// data, each unpacked within pdfStreamLimit() (a larger one fails the call); firstOnly stops at
// the first stream. A stream of a kind no reader here reads is left out unread; when nothing
// else is left (or it is the first and firstOnly), the call answers NoReader for its kind. With
// sinkFd a descriptor, the first stream's data is written there as it is unpacked instead of
// into its bytes (the limit counted while writing), and the call stops at that stream.
Result pdfStreams(const std::filesystem::path& path, std::vector<Stream3D>& out, bool withData = true,
                  bool firstOnly = false, int sinkFd = -1);
// A U3D file, or a 3D PDF's first 3D stream when it is U3D, read in memory (engine-free).
Result loadU3d(const std::filesystem::path& path, ProgressRelay& progress, std::shared_ptr<const ModelFile>& out);
Result loadPdf(const std::filesystem::path& path, ProgressRelay& progress, std::shared_ptr<const ModelFile>& out);
// The display name of a 3D stream's kind when no reader here reads it, else an empty text.
std::string unreadStreamFormat(Stream3D::Kind kind);
// Setting "ReaderStreamMaxMB" below the limits key, 1 GB by default.
std::uint64_t pdfStreamLimit();

// A path as UTF-8 text, as the engines take file names.
std::string utf8(const std::filesystem::path& p);

} // namespace bvxcad::engine
