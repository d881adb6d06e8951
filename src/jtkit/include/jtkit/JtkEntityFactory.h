#pragma once
// Makes every object of the JT object model. New objects have reference count 0: the caller
// (or the node it is added to) takes a count.
#include "jtkit/JtkEntity.h"

#include <string>

namespace bvxjt {

class JtkAssembly;
class JtkCADExporter;
class JtkCADImporter;
class JtkHierarchy;
class JtkInstance;
class JtkLineStripSet;
class JtkMaterial;
class JtkPart;
class JtkPMIEntity;
class JtkProperty;
class JtkTessAssociation;
class JtkTessParams;
class JtkTransform;
class JtkTraverser;
class JtkTriStripSet;

class JTKIT_API JtkEntityFactory {
public:
    // Process-wide init count: init adds one, fini takes one (never below 0). Thread-safe.
    static int initCount();
    static int init(int kernelOption, int environmentOption, const char* licence);
    static int fini();

    static JtkCADExporter* createCADExporter();
    static JtkCADImporter* createCADImporter();
    static JtkTraverser* createTraverser();
    static JtkAssembly* createAssembly(const std::string& name, int option = 0, int id = -1);
    static JtkPart* createPart(const std::string& name, int option = 0, int id = -1);
    static JtkInstance* createInstance(JtkHierarchy* original, const std::string& name = std::string());
    static JtkTransform* createTransform(const float* elements = nullptr);
    static JtkMaterial* createMaterial();
    static JtkTriStripSet* createTriStripSet(int a = 1, int b = 0, int c = 0);
    static JtkLineStripSet* createLineStripSet();
    static JtkProperty* createProperty(const std::string& key, const std::string& value, int a = 1, int b = 1);
    // A PMI entity of a type id 103-138 associated with the node (null for other ids).
    static JtkPMIEntity* createPMI(int type, JtkHierarchy* node);
    static JtkTessParams* createTessParams(float chord, float angle, float r0, float r1, float r2, float r3,
                                           float r4, float r5, const std::string& name, int option);
    static JtkTessAssociation* createTessAssociation();
};

class JTKIT_API JtkInfo {
public:
    // Message filters of the kit's output streams; the library writes no messages, so this
    // only records the choice.
    static void removeFilter(int stream);
};

} // namespace bvxjt
