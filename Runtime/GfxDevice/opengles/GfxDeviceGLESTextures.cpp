// Texture records, uploads (converting formats the GPU lacks), sparse
// textures, copies, labels and native names of the OpenGL ES device.

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxTextureUpdate.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLESTranslation.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Image/GfxFormatConvertImages.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Both upload paths hand this test to GetUploadFormatOrDecompress, which uses it to decide whether
// a format can go up as it is or needs a replacement.
bool IsSampleFormat(GfxFormat format)
{
    return GetGraphicsCaps().IsFormatUsageSupported(format, 0, 1);
}

// Each level halves the side, rounding down, and stops at 1: a side of 20 gives 10, 5, 2, 1 and
// then 1 again, where the bare shift would give 0 from level 5 on. The level has to stay below the
// 32 bits of the side.
int LevelSide(int side, int level)
{
    return std::max(side >> level, 1);
}

// A depth of 1 takes the flat image size, so the same helper measures 2D levels, single faces or
// layers, and whole levels of a volume. The 64-bit result lets the caller compare it with the
// remaining data before narrowing it.
uint64_t LevelBytes(GfxFormat format, int width, int height, int depth)
{
    return depth > 1 ? GfxFormatImageSize3D(width, height, depth, format) : GfxFormatImageSize(width, height, format);
}

// Converts one level (depth images) of requested into the GPU format; false
// when there is nothing to upload (a compressed format without a decoder).
bool ConvertLevel(GfxFormat requested, const uint8_t* source, GfxFormat gpuFormat, int width, int height, int depth,
                  dynamic_array<uint8_t>& converted)
{
    // Sized for the GPU format, not for the source. The caller passes the same array for level
    // after level, so its old contents are gone after this, and after a false return it holds
    // nothing worth uploading.
    converted.resize_uninitialized(size_t(LevelBytes(gpuFormat, width, height, depth)));
    if (!GfxFormatIsCompressed(requested))
    {
        // Uncompressed data goes to the GPU format in one step, with all depth images of the level
        // together.
        GfxFormatConvertImagesPacked(requested, source, gpuFormat, converted.data(), width, height, depth);
        return true;
    }
    // Compressed data takes two steps, because the converter is given plain pixels here: first
    // decode to RGBA32, then convert that image to the GPU format.
    Image decoded(width, height, kTexFormatRGBA32);
    if (!DecompressTextureImage(TextureFormat(GfxFormatToTextureFormat(requested)), kTexFormatRGBA32, width, height,
                                source, width, height, decoded.GetImageData()))
        return false;
    GfxFormatConvertImagesPacked(kGfxFormatRGBA8UNorm, decoded.GetImageData(), gpuFormat, converted.data(), width,
                                 height, 1);
    return true;
}
} // namespace

// Yields a record that has a GL texture name. Both 0 and kGLESNoName count as having none. The
// target is stored together with a new name only, so a texture that already has a name keeps its
// target whatever the caller passes.
TextureGLES* GfxDeviceGLES::FindOrCreateTextureRecord(TextureID texture, GLenum target)
{
    TextureGLES* record = FindOrAddTextureRecord(texture);
    if (record->name == 0 || record->name == kGLESNoName)
    {
        record->name = m_Api.GenTexture();
        record->target = target;
    }
    return record;
}

// Common first step of the public upload methods: finds or makes the record, then requests a
// barrier if the GPU wrote to the texture after the last texture update barrier. A write stamped 7
// with the barrier stamped 5 sets the pending bit; a write stamped 5 with the barrier at 7 needs
// nothing.
TextureGLES* GfxDeviceGLES::PrepareTextureUpload(TextureID texture, GLenum target)
{
    TextureGLES* record = FindOrCreateTextureRecord(texture, target);
    if (record->lastGPUWrite > m_DeviceState.barrierStamps[kBarrierTextureUpdate])
        m_DeviceState.pendingBarriers |= kBarrierBitsGLES[kBarrierTextureUpdate];
    return record;
}

// Uploads all images and levels of a texture. The data holds one image after another at
// sliceStride bytes, and inside each image its levels from largest to smallest without gaps. An
// image is a cube face or an array layer; a 2D texture or a volume is a single image whose stride
// is the whole data size.
void GfxDeviceGLES::UploadTextureGLES(TextureGLES& record, GfxFormat format, const uint8_t* data, size_t dataSize,
                                      size_t sliceStride, int width, int height, int depth, int mipCount)
{
    // The swizzle call below takes a target instead of a name, so it reaches whatever is bound
    // there. The texture has to be on unit 0 first.
    BindTextureUnit(0, record.name, record.target, -1);
    const int dimension = m_Api.translation->GetTextureDimension(record.target);
    const GfxFormat gpuFormat = GetUploadFormatOrDecompress(format, IsSampleFormat);
    // Leaving here, before the record's fields are written, keeps its earlier format, size and
    // level count.
    if (gpuFormat == kGfxFormatNone)
    {
        ErrorString(FormatString("OpenGL ES: texture format %d cannot be uploaded", int(format)));
        return;
    }
    // The swizzle comes from the description of the requested format, so it is set only when the
    // texture is stored in that very format and not in a converted one.
    if (gpuFormat == format && GetGraphicsCaps().gles.hasTextureSwizzle)
    {
        const uint32_t* swizzle = GetGfxFormatDesc(format).swizzle;
        ActivateTextureUnit(0);
        m_Api.SetTextureSwizzle(record.target, int(swizzle[0]), int(swizzle[1]), int(swizzle[2]), int(swizzle[3]));
    }
    // For both array kinds depth is the number of layers. UploadTextureCubeArray has already
    // multiplied its cubes by six, so a cube array needs no face loop of its own.
    const bool array = dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
    const int faces = dimension == kTexDimCube ? 6 : 1;
    // The record keeps the format the GPU stores, not the requested one. CheckCopyTextures later
    // compares block sizes by it, and UpdateTextureFromCallback reports it as the format its data
    // must have.
    record.format = gpuFormat;
    record.width = width;
    record.height = height;
    record.depth = dimension == kTexDimCube ? 6 : depth;
    record.levels = std::max(mipCount, 1);
    record.internalFormat = m_Api.translation->GetFormatDesc(gpuFormat).internalFormat;
    // Arrays and formats flagged immutable get the storage for their whole level chain before any
    // data is sent. The allocation returns the level count, which replaces the requested one and
    // bounds the upload loop below.
    if (array || (m_Api.translation->GetFormatDesc(gpuFormat).flags & kGLESFormatImmutable))
        record.levels = m_Api.AllocateTexture(record.name, record.target, gpuFormat, record.levels, 1, width, height,
                                              record.depth);

    // Six for a cube, the layer count for arrays, otherwise 1. A volume stays at 1 because each of
    // its levels goes up with all its depth slices in one call.
    const int images = dimension == kTexDimCube ? faces : (array ? depth : 1);
    // Declared outside the loops so that one buffer serves the conversions of all images and
    // levels.
    dynamic_array<uint8_t> converted(kMemGfxDevice);
    bool reportedShortData = false;
    for (int image = 0; image < images; ++image)
    {
        // Each image starts at its own multiple of the stride, whatever the previous one consumed,
        // and ends at the next multiple or at the end of the data. With a stride of 1000 and 2500
        // bytes, image 2 covers 2000 to 2500.
        const size_t imageStart = size_t(image) * sliceStride;
        const size_t imageEnd = std::min(dataSize, imageStart + sliceStride);
        size_t offset = imageStart;
        for (int level = 0; level < record.levels; ++level)
        {
            const int levelWidth = LevelSide(width, level);
            const int levelHeight = LevelSide(height, level);
            // Only a volume loses depth from level to level; faces and layers are sent one at a
            // time with a depth of 1.
            const int levelDepth = (array || dimension != kTexDim3D) ? 1 : LevelSide(depth, level);
            // Measured in the requested format, since that is how the source bytes are laid out,
            // even when something else is uploaded.
            const uint64_t bytes = LevelBytes(format, levelWidth, levelHeight, levelDepth);
            // The size is compared with what is left, and the offset is clamped to the image end,
            // so the unsigned subtraction cannot wrap. With a stride of 80 and levels of 64, 16
            // and 4 bytes, the first two fit exactly and the third finds 0 bytes left.
            if (imageStart > dataSize || bytes > imageEnd - std::min(offset, imageEnd))
            {
                // One message covers the whole texture, while the break ends just this image's
                // levels. Later images are still tried from their own start.
                if (!reportedShortData)
                    ErrorString(FormatString("OpenGL ES: texture data of %zu bytes ends before level %d; the rest is "
                                       "not uploaded", dataSize, level));
                reportedShortData = true;
                break;
            }
            const uint8_t* source = data + offset;
            // The offset moves on before the conversion, so a level that cannot be decoded and is
            // skipped does not shift the source of the next one.
            offset += size_t(bytes);
            uint64_t uploadBytes = bytes;
            if (gpuFormat != format)
            {
                if (!ConvertLevel(format, source, gpuFormat, levelWidth, levelHeight, levelDepth, converted))
                    continue;
                source = converted.data();
                uploadBytes = converted.size();
            }
            // The size passed on is that of the converted bytes if there was a conversion, not the
            // size the level has in the source data.
            m_Api.UploadTextureLevel(record.name, record.target, image, gpuFormat, level, levelWidth, levelHeight,
                                     levelDepth, int(uploadBytes), source);
        }
    }
}

// The dimension picks the GL target. A negative size is clamped to 0 before the cast; otherwise it
// would turn into a huge unsigned size and defeat the length check in UploadTextureGLES.
void GfxDeviceGLES::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                                    int height, int format, int mipCount, uint32_t)
{
    TextureGLES* record = PrepareTextureUpload(texture, GetDefaultTextureTarget(dimension));
    UploadTextureGLES(*record, GfxFormat(format), data, size_t(std::max(dataSize, 0)), size_t(std::max(dataSize, 0)),
                      width, height, 1, mipCount);
}

// The distance between faces is given separately from the total, so a face may be followed by
// bytes that are skipped. A total that ends early costs the levels that no longer fit.
void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                      int format, int mipCount, uint32_t)
{
    TextureGLES* record = PrepareTextureUpload(texture, GL_TEXTURE_CUBE_MAP);
    UploadTextureGLES(*record, GfxFormat(format), data, size_t(std::max(dataSize, 0)),
                      size_t(std::max(faceDataSize, 0)), size, size, 6, mipCount);
}

// The stride equals the total size, which makes the volume one image. Its levels follow each
// other, each with all its slices.
void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                    int depth, int format, int mipCount, uint32_t)
{
    TextureGLES* record = PrepareTextureUpload(texture, GL_TEXTURE_3D);
    UploadTextureGLES(*record, GfxFormat(format), data, size_t(std::max(dataSize, 0)), size_t(std::max(dataSize, 0)),
                      width, height, depth, mipCount);
}

void GfxDeviceGLES::UploadTexture2DArray(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                         int depth, int format, int mipCount, uint32_t)
{
    TextureGLES* record = PrepareTextureUpload(texture, GL_TEXTURE_2D_ARRAY);
    // The data holds depth slices of dataSize bytes each.
    const size_t slice = size_t(std::max(dataSize, 0));
    // The product is formed in size_t, so large arrays do not overflow an int: 4 slices of 5460
    // bytes make a total of 21840 with a stride of 5460.
    UploadTextureGLES(*record, GfxFormat(format), data, slice * size_t(std::max(depth, 1)), slice, width, height,
                      depth, mipCount);
}

void GfxDeviceGLES::UploadTextureCubeArray(TextureID texture, const uint8_t* data, int dataSize, int size,
                                           int cubeCount, int format, int mipCount, uint32_t)
{
    TextureGLES* record = PrepareTextureUpload(texture, GL_TEXTURE_CUBE_MAP_ARRAY);
    // The data holds 6 x cubeCount faces of dataSize bytes each.
    const size_t face = size_t(std::max(dataSize, 0));
    // GL counts the layers of a cube map array in faces, so 3 cubes become 18 layers, and the
    // record's depth holds 18 as well.
    const int layers = cubeCount * 6;
    UploadTextureGLES(*record, GfxFormat(format), data, face * size_t(std::max(layers, 1)), face, size, size, layers,
                      mipCount);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                           int y, int width, int height, int format)
{
    const GfxFormat requested = GfxFormat(format);
    const uint64_t bytes = GfxFormatImageSize(width, height, requested);
    // Tested before PrepareTextureUpload, so a refused call neither creates a record or GL name
    // nor touches the pending barriers. A negative data size counts as 0 here and is refused for
    // any region that needs bytes.
    if (width <= 0 || height <= 0 || data == nullptr || uint64_t(std::max(dataSize, 0)) < bytes)
    {
        ErrorString(FormatString("OpenGL ES: region upload of %d x %d needs %llu bytes, %d given", width, height,
                           (unsigned long long)bytes, dataSize));
        return;
    }
    TextureGLES* record = PrepareTextureUpload(texture, GL_TEXTURE_2D);
    UploadTextureSubData2DGLES(record->name, requested, data, mipLevel, x, y, width, height);
}

// Chooses the GPU format in the same way as UploadTextureGLES, so a region given in the format the
// texture was uploaded with arrives in the format of its storage. The record's fields are left
// alone, since a region changes neither size nor format.
void GfxDeviceGLES::UploadTextureSubData2DGLES(uint32_t name, GfxFormat format, const uint8_t* data, int level, int x,
                                               int y, int width, int height)
{
    BindTextureUnit(0, name, GL_TEXTURE_2D, -1);
    const GfxFormat gpuFormat = GetUploadFormatOrDecompress(format, IsSampleFormat);
    if (gpuFormat == kGfxFormatNone)
        return;
    const uint8_t* source = data;
    uint64_t uploadBytes = GfxFormatImageSize(width, height, format);
    dynamic_array<uint8_t> converted(kMemGfxDevice);
    if (gpuFormat != format)
    {
        // Without a decoder for the compressed format the region keeps its old contents.
        if (!ConvertLevel(format, data, gpuFormat, width, height, 1, converted))
            return;
        source = converted.data();
        uploadBytes = converted.size();
    }
    m_Api.UploadTextureRegion(name, GL_TEXTURE_2D, gpuFormat, level, x, y, 0, width, height, 1, int(uploadBytes),
                              source);
}

// Removes everything the device holds for the texture: sparse data, cached bindings, id, GL
// objects and finally the record, whose name is still needed by the steps before it. An unknown id
// does nothing.
void GfxDeviceGLES::DeleteTexture(TextureID textureID)
{
    TextureGLES* texture = FindTextureRecord(textureID);
    if (!texture)
        return;
    ForgetSparseTexture(textureID);
    // GL may give a deleted name to a new texture. A unit that still remembered the old name would
    // then look as if the new texture were bound, and the bind it needs would be skipped.
    for (TextureUnitGLES& unit : m_DeviceState.textureUnits)
        if (unit.name == texture->name)
        {
            unit.name = kGLESNoName;
            unit.target = 0;
        }
    TextureIdMap::Remove(textureID);
    m_Api.DeleteTexture(texture->name);
    // The image view is a second GL texture owned by the record; 0 means there is none.
    if (texture->imageView != 0)
        m_Api.DeleteTexture(texture->imageView);
    FENRA_DELETE(texture, kMemGfxDevice);
}

// Attaches a GL texture made elsewhere to an id. The pointer-sized value carries a GL name, which
// has 32 bits. The target is found from the name, with 2D passed as the dimension; size and format
// of the record are not filled in here.
void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    TextureGLES* record = FindOrAddTextureRecord(texture);
    record->name = uint32_t(nativeTexture);
    record->target = m_Api.GetTextureTarget(kTexDim2D, record->name);
}

// Counterpart of RegisterNativeTexture. The record and the id go, but the GL texture stays alive
// because its creator owns it; that is the difference from DeleteTexture.
void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    TextureGLES* record = FindTextureRecord(texture);
    if (!record)
        return;
    TextureIdMap::Remove(texture);
    FENRA_DELETE(record, kMemGfxDevice);
}

// Surfaces without a texture record, such as those backed by a renderbuffer alone, have nothing to
// generate and are passed over.
void GfxDeviceGLES::GenerateMips(RenderSurfaceHandle surface)
{
    if (surface == nullptr)
        return;
    if (const TextureGLES* record = FindTextureRecord(surface->textureID))
        m_Api.GenerateMipmaps(record->name, record->target);
}

// Sparse textures ---------------------------------------------------------------------

SparseTextureInfo GfxDeviceGLES::CreateSparseTexture(TextureID texture, int width, int height, int format,
                                                     int mipCount)
{
    const uint64_t pageSize = CreateSparseTextureGLES(texture, width, height, GfxFormat(format), mipCount);
    // Unpacks the page size: width in the low 32 bits, height in the high 32. 0x0000008000000100
    // becomes 256 x 128.
    return {int(uint32_t(pageSize)), int(uint32_t(pageSize >> 32))};
}

// Returns the page size packed into 64 bits. On failure it returns a page of 1 x 1 and leaves no
// entry in sparseTextureMap, so later tile uploads for this id do nothing.
uint64_t GfxDeviceGLES::CreateSparseTextureGLES(TextureID texture, int width, int height, GfxFormat format,
                                                int mipCount)
{
    // An entry from an earlier creation under the same id goes first; if the new creation fails,
    // no stale page size is left behind.
    ForgetSparseTexture(texture);
    TextureGLES* record = FindOrCreateTextureRecord(texture, GL_TEXTURE_2D);
    record->format = format;
    record->width = width;
    record->height = height;
    record->depth = 1;
    record->levels = std::max(mipCount, 1);
    GfxTextureBinding binding = {};
    binding.texture = texture;
    // The creation call below gets a target and no name, so the texture has to be bound at that
    // point.
    SetTextures(0, 1, &binding);
    GLESSparseInfo info = {};
    if (!m_Api.CreateSparseTexture(record->target, format, record->levels, width, height, info))
        return uint64_t(1) | uint64_t(1) << 32;
    sparseTextureMap[texture] = {width, height, info.pageWidth, info.pageHeight, info.firstNonSparseLevel, format};
    return uint64_t(uint32_t(info.pageWidth)) | uint64_t(uint32_t(info.pageHeight)) << 32;
}

void GfxDeviceGLES::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
                                            int dataSize, int)
{
    const auto found = sparseTextureMap.find(texture);
    // Ids whose sparse creation failed end here. This also secures the entry and the record that
    // UploadSparseTileGLES uses without a test.
    if (found == sparseTextureMap.end() || FindTextureRecord(texture) == nullptr)
        return;
    const SparseTextureGLES& sparse = found->second;
    // On small levels a tile is cut to the level: with pages 128 wide and a texture 1024 wide,
    // level 4 is 64 wide, so the tile is 64. The byte check uses the cut size.
    const int width = std::min(sparse.pageWidth, LevelSide(sparse.width, mip));
    const int height = std::min(sparse.pageHeight, LevelSide(sparse.height, mip));
    const uint64_t bytes = GfxFormatImageSize(width, height, sparse.format);
    // Null data is a valid request that releases the tile's page, so the size is tested just when
    // there is data.
    if (data != nullptr && uint64_t(std::max(dataSize, 0)) < bytes)
    {
        ErrorString(FormatString("OpenGL ES: sparse tile of %d x %d needs %llu bytes, %d given", width, height,
                           (unsigned long long)bytes, dataSize));
        return;
    }
    UploadSparseTileGLES(texture, tileX, tileY, mip, data);
}

// Commits or releases the page of one tile and fills it if there is data. The id must have a
// sparse entry and a texture record.
void GfxDeviceGLES::UploadSparseTileGLES(TextureID texture, int tileX, int tileY, int level, const uint8_t* data)
{
    const SparseTextureGLES& sparse = sparseTextureMap.at(texture);
    const TextureGLES* record = FindTextureRecord(texture);
    const int width = std::min(sparse.pageWidth, LevelSide(sparse.width, level));
    const int height = std::min(sparse.pageHeight, LevelSide(sparse.height, level));
    BindTextureUnit(0, record->name, record->target, -1);
    ActivateTextureUnit(0);
    // Tile coordinates count pages, GL offsets count texels: tile 3 with pages 128 wide starts at
    // 384.
    const int x = sparse.pageWidth * tileX;
    const int y = sparse.pageHeight * tileY;
    // Levels from firstNonSparseLevel on are not committed page by page. The commit takes the full
    // page size, unlike the upload, and comes before it because writes to an uncommitted page are
    // lost. Null data turns the call into a release.
    if (level < sparse.firstNonSparseLevel)
        m_Api.CommitSparsePage(record->target, level, x, y, 0, sparse.pageWidth, sparse.pageHeight, 1, data != nullptr);
    if (data != nullptr)
        m_Api.UploadTextureRegion(record->name, record->target, sparse.format, level, x, y, 0, width, height, 1,
                                  int(GfxFormatImageSize(width, height, sparse.format)), data);
}

// Copies ------------------------------------------------------------------------------

bool GfxDeviceGLES::CheckCopyTextures(const TextureGLES* source, const TextureGLES* destination) const
{
    // A missing record and a record without a GL name are treated alike, so a surface whose
    // texture has not been created yet is reported and not copied.
    if (source == nullptr || source->name == 0 || source->name == kGLESNoName)
    {
        ErrorString("Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that "
                    "is not created yet?");
        return false;
    }
    if (destination == nullptr || destination->name == 0 || destination->name == kGLESNoName)
    {
        ErrorString("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture "
                    "that is not created yet?");
        return false;
    }
    // A raw GL copy needs equal block sizes, not equal formats: two different formats of 4 bytes
    // per texel pass, 4 against 8 bytes is refused.
    const int sourceBlock = GfxFormatBlockSize(source->format);
    const int destinationBlock = GfxFormatBlockSize(destination->format);
    if (sourceBlock != destinationBlock)
    {
        ErrorString(FormatString("Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal "
                           "formats: src=%i, blockSize=%i ; dst=%i, blockSize=%i)",
                           int(m_Api.translation->GetFormatDesc(source->format).internalFormat), sourceBlock,
                           int(m_Api.translation->GetFormatDesc(destination->format).internalFormat),
                           destinationBlock));
        return false;
    }
    return true;
}

// Copies level 0 in full. For a volume the recorded depth is passed as the depth of the region;
// otherwise the region is 1 deep and the depth goes last, as the number of layers, which is 6 for
// a cube.
void GfxDeviceGLES::CopyTexture(TextureID sourceID, TextureID destinationID)
{
    const TextureGLES* source = FindTextureRecord(sourceID);
    const TextureGLES* destination = FindTextureRecord(destinationID);
    if (!CheckCopyTextures(source, destination))
        return;
    const bool volume = destination->target == GL_TEXTURE_3D;
    m_Api.CopyTextureRegion(source->name, destination->name, source->target, 0, 0, 0, 0, 0, 0, 0, 0, source->width,
                            source->height, volume ? source->depth : 1, 1, volume ? 1 : source->depth);
}

// Copies one whole level of one face or layer. The extent comes from the source: level 2 of a 256
// x 64 texture is 64 x 16.
void GfxDeviceGLES::CopyTextureSlice(TextureID sourceID, int sourceElement, int sourceMip, TextureID destinationID,
                                     int destinationElement, int destinationMip)
{
    const TextureGLES* source = FindTextureRecord(sourceID);
    const TextureGLES* destination = FindTextureRecord(destinationID);
    if (!CheckCopyTextures(source, destination))
        return;
    m_Api.CopyTextureRegion(source->name, destination->name, source->target, sourceMip, 0, 0, sourceElement,
                            destinationMip, 0, 0, destinationElement, LevelSide(source->width, sourceMip),
                            LevelSide(source->height, sourceMip), 1, 1, 1);
}

// Copies a rectangle between single elements and levels. The rectangle is in texels of the source
// level and is handed on unchanged, so the caller has to keep it inside both levels.
void GfxDeviceGLES::CopyTextureRegion(TextureID sourceID, int sourceElement, int sourceMip, const RectInt& sourceRect,
                                      TextureID destinationID, int destinationElement, int destinationMip,
                                      int destinationX, int destinationY)
{
    const TextureGLES* source = FindTextureRecord(sourceID);
    const TextureGLES* destination = FindTextureRecord(destinationID);
    if (!CheckCopyTextures(source, destination))
        return;
    m_Api.CopyTextureRegion(source->name, destination->name, source->target, sourceMip, sourceRect.x, sourceRect.y,
                            sourceElement, destinationMip, destinationX, destinationY, destinationElement,
                            sourceRect.width, sourceRect.height, 1, 1, 1);
}

// Names, native pointers and callbacks ------------------------------------------------

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    if (const TextureGLES* record = FindTextureRecord(texture))
        m_Api.SetObjectLabel(kGLESObjectTexture, record->name, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name)
{
    // Surfaces without storage have no GL object to label, and without label support the work is
    // skipped early.
    if (surface == nullptr || !GetGraphicsCaps().gles.hasDebugLabel || (surface->flags & kSurfaceNoStorage))
        return;
    const RenderSurfaceGLES* gles = static_cast<const RenderSurfaceGLES*>(surface);
    // A surface is backed either by a texture or by a renderbuffer, and GL labels the two as
    // different kinds of object.
    if (surface->textureID != 0)
        SetTextureName(surface->textureID, name);
    else
        m_Api.SetObjectLabel(kGLESObjectRenderbuffer, gles->renderbuffer, name);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer != nullptr)
        m_Api.SetObjectLabel(kGLESObjectBuffer, static_cast<BufferGLES*>(buffer)->GetGLName(), name);
}

int GfxDeviceGLES::GetDefaultHDRRenderTextureFormat() const
{
    return GetGraphicsCaps().IsFormatUsageSupported(kGfxFormatRGBA16SFloat, 0, 0) ? 2 : GetDefaultRenderTextureFormat();
}

// The result is the GL name stored in a pointer, not an address, so it must not be dereferenced.
// It has the form that RegisterNativeTexture accepts. An unknown id gives null.
void* GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    const TextureGLES* record = FindTextureRecord(texture);
    return record ? reinterpret_cast<void*>(uintptr_t(record->name)) : nullptr;
}

void* GfxDeviceGLES::GetNativeBufferPointer(GfxBuffer* buffer)
{
    return buffer ? reinterpret_cast<void*>(uintptr_t(static_cast<BufferGLES*>(buffer)->GetGLName())) : nullptr;
}

// Lets a callback supply the pixels of level 0. It is called twice with the same parameter block:
// first to provide texData, then to release it.
void GfxDeviceGLES::UpdateTextureFromCallback(GfxTextureUpdateCallback callback, TextureID texture, void* userData)
{
    const TextureGLES* record = FindTextureRecord(texture);
    if (record == nullptr || callback == nullptr)
        return;
    GfxTextureUpdateParams params = {};
    params.userData = userData;
    params.texture = texture;
    params.format = int(record->format);
    params.width = record->width;
    params.height = record->height;
    params.bytesPerPixel = GfxFormatBlockSize(record->format);
    callback(kGfxTextureUpdateBegin, &params);
    // No size comes with the data, so the callback must provide the full width x height in the
    // record's format. Leaving texData null skips the upload.
    if (params.texData != nullptr)
        m_Api.UploadTextureLevel(record->name, record->target, 0, record->format, 0, record->width, record->height, 1,
                                 int(GfxFormatImageSize(record->width, record->height, record->format)),
                                 params.texData);
    // Follows each begin call, even one that gave no data, and comes after the upload has read the
    // pixels, so the callback can free them here.
    callback(kGfxTextureUpdateEnd, &params);
}

