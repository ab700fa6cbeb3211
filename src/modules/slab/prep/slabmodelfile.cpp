/*
 * Reads an analysis model file through mgt::readModelPath into a SlabModel, keeping its database
 * and, when it is an object, its selection. If the read fails, the model stays default-constructed
 * and the reader's error goes to *error when a pointer is given.
 */
#include "modules/slab/prep/slabmodelfile.h"

#include "mgt/model.h"

namespace kesto::slab {

SlabModel readModelFile(const std::string& path, std::string* error) {
    mgt::SavedModel saved = mgt::readModelPath(path);
    SlabModel m;
    if (!saved.ok()) {
        if (error) *error = saved.error;
        return m;
    }
    m.db = std::move(saved.db);
    if (saved.select.is_object()) m.select = std::move(saved.select);
    return m;
}

// Takes the path from the record's string "_model". Without one it returns an empty model and
// leaves *error untouched. Unlike readModelFile, it also keeps the file's source.
SlabModel modelOfRecord(const Json& flat, std::string* error) {
    if (!flat.is_object() || !flat.contains("_model") || !flat["_model"].is_string()) return {};
    const std::string path = flat["_model"].get<std::string>();
    mgt::SavedModel saved = mgt::readModelPath(path);
    SlabModel m;
    if (!saved.ok()) {
        if (error) *error = saved.error;
        return m;
    }
    m.db = std::move(saved.db);
    if (saved.select.is_object()) m.select = std::move(saved.select);
    m.source = saved.source;
    return m;
}

}  // namespace kesto::slab
