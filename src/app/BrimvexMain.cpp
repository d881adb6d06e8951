// The program's entry point: the wx application runs the viewer.
#include "app/window/BvxsView.h"
#include "app/window/BvxsWxApp.h"
#include "app/window/ToolkitPaths.h"

#include <malloc.h>

wxIMPLEMENT_APP_NO_MAIN(BvxsWxApp);

int main(int argc, char** argv)
{
    // Before the toolkit starts: the view's GL needs GDK's X11 back end.
    bvxview::preferX11Backend();
    // The GL driver allocates and frees large blocks on many draw calls of a big model. With
    // the allocator's defaults the top of the heap is handed back to the system after each and
    // taken again at the next (page faults on every frame: a million-triangle frame on Mesa's
    // software renderer took twice as long). Keep 64 MB of slack at the top instead.
    mallopt(M_TOP_PAD, 64 << 20);
    keepArgumentBytes(argc, argv);
    return wxEntry(argc, argv);
}
