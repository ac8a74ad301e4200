// The display reaches into the renderer where the kernel offers no public way:
// an array's buffers made outside a frame through its protected members, and an
// element of its own in a group that flushes the renderer. Checked here against
// the kernel this is built with, so that an upgrade that changes them under the
// display fails here rather than drawing wrongly.
#include <gtest/gtest.h>

#include <AIS_InteractiveObject.hxx>
#include <Graphic3d_ArrayOfPolylines.hxx>
#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_ArrayOfTriangles.hxx>
#include <Graphic3d_AspectFillArea3d.hxx>
#include <OpenGl_Context.hxx>
#include <OpenGl_Group.hxx>
#include <OpenGl_PrimitiveArray.hxx>
#include <OpenGl_VertexBuffer.hxx>
#include <Prs3d_LineAspect.hxx>
#include <PrsMgr_Presentation.hxx>
#include <SelectMgr_Selection.hxx>

#include <type_traits>
#include <utility>
#include <vector>

#include "TexturedViewKit.h"
#include "display/RendererBuffers.h"
#include "display/RendererFlush.h"

namespace {

// The protected members RendererBuffers.cpp takes, with the types it takes them with.
struct Insides : OpenGl_PrimitiveArray {
    using OpenGl_PrimitiveArray::buildVBO;
    using OpenGl_PrimitiveArray::myIsVboInit;
};
static_assert(std::is_same_v<decltype(&Insides::buildVBO),
                             Standard_Boolean (OpenGl_PrimitiveArray::*)(const Handle(OpenGl_Context)&, Standard_Boolean) const>,
              "the kernel's buildVBO changed: see the comment in display/RendererBuffers.cpp");
static_assert(std::is_same_v<decltype(&Insides::myIsVboInit), Standard_Boolean OpenGl_PrimitiveArray::*>,
              "the kernel's myIsVboInit changed: see the comment in display/RendererBuffers.cpp");
static_assert(std::is_same_v<decltype(&OpenGl_Group::AddElement), void (OpenGl_Group::*)(OpenGl_Element*)>,
              "the kernel's OpenGl_Group::AddElement changed: see the comment in display/RendererFlush.cpp");

constexpr int kSegments = 24;

// An element that says when the group has destroyed it.
class Watched : public OpenGl_Element {
public:
    explicit Watched(bool& gone) : gone_(gone) {}
    ~Watched() override { gone_ = true; }
    void Render(const Handle(OpenGl_Workspace)&) const override {}
    void Release(OpenGl_Context*) override {}

private:
    bool& gone_;
};

// The kinds of primitive the display draws: a batch's segments, a solid's edges
// as polylines, its faces as indexed triangles with normals.
enum class Kind { Segments, Polylines, Triangles };

// A fan of line segments in one group, as a batch of curves is drawn; with the
// renderer's flush after them, or an element of the test's, when asked. Or a fan
// of the same spokes of another kind of primitive.
class Segments : public AIS_InteractiveObject {
public:
    explicit Segments(bool flush, bool* watchedGone = nullptr, Kind kind = Kind::Segments)
        : flush_(flush), watchedGone_(watchedGone), kind_(kind)
    {
    }

private:
    void Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& prs,
                 const Standard_Integer) override
    {
        const auto spoke = [](int i) {
            const double angle = 2 * M_PI * i / kSegments;
            return gp_Pnt(100 * std::cos(angle), 100 * std::sin(angle), 0);
        };
        Handle(Graphic3d_ArrayOfPrimitives) array;
        if (kind_ == Kind::Segments) {
            array = new Graphic3d_ArrayOfSegments(2 * kSegments);
            for (int i = 0; i < kSegments; ++i) {
                array->AddVertex(gp_Pnt(0, 0, 0));
                array->AddVertex(spoke(i));
            }
        } else if (kind_ == Kind::Polylines) {
            array = new Graphic3d_ArrayOfPolylines(2 * kSegments, kSegments);
            for (int i = 0; i < kSegments; ++i) {
                array->AddBound(2);
                array->AddVertex(gp_Pnt(0, 0, 0));
                array->AddVertex(spoke(i));
            }
        } else {
            array = new Graphic3d_ArrayOfTriangles(kSegments + 1, 3 * kSegments, Graphic3d_ArrayFlags_VertexNormal);
            array->AddVertex(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
            for (int i = 0; i < kSegments; ++i)
                array->AddVertex(spoke(i), gp_Dir(0, 0, 1));
            for (int i = 0; i < kSegments; ++i)
                array->AddEdges(1, 2 + i, 2 + (i + 1) % kSegments);
        }
        const Handle(Graphic3d_Group) group = prs->NewGroup();
        if (kind_ == Kind::Triangles) {
            Handle(Graphic3d_AspectFillArea3d) fill = new Graphic3d_AspectFillArea3d();
            fill->SetInteriorStyle(Aspect_IS_SOLID);
            fill->SetInteriorColor(Quantity_NOC_YELLOW);
            fill->SetFaceCulling(Graphic3d_TypeOfBackfacingModel_DoubleSided);
            group->SetGroupPrimitivesAspect(fill);
        } else {
            group->SetGroupPrimitivesAspect(new Graphic3d_AspectLine3d(Quantity_NOC_YELLOW, Aspect_TOL_SOLID, 1.0));
        }
        group->AddPrimitiveArray(array);
        if (flush_)
            AddRendererFlush(group, kSegments);
        if (auto* gl = dynamic_cast<OpenGl_Group*>(group.get()); gl && watchedGone_)
            gl->AddElement(new Watched(*watchedGone_));
    }
    void ComputeSelection(const Handle(SelectMgr_Selection)&, const Standard_Integer) override {}

    bool flush_;
    bool* watchedGone_;
    Kind kind_;
};

// The renderer's elements of each group the object shows.
std::vector<std::vector<OpenGl_Element*>> GroupsOf(const Handle(AIS_InteractiveObject)& object)
{
    std::vector<std::vector<OpenGl_Element*>> groups;
    for (const Handle(PrsMgr_Presentation)& prs : object->Presentations())
        for (const Handle(Graphic3d_Group)& group : prs->CStructure()->Groups()) {
            const auto* gl = dynamic_cast<const OpenGl_Group*>(group.get());
            groups.emplace_back();
            for (const OpenGl_ElementNode* node = gl ? gl->FirstNode() : nullptr; node; node = node->next)
                groups.back().push_back(node->elem);
        }
    return groups;
}

OpenGl_PrimitiveArray* OnlyArrayOf(const Handle(AIS_InteractiveObject)& object)
{
    const auto groups = GroupsOf(object);
    if (groups.size() != 1 || groups[0].empty())
        return nullptr;
    return dynamic_cast<OpenGl_PrimitiveArray*>(groups[0][0]);
}

bool SamePixels(const Handle(Image_AlienPixMap)& a, const Handle(Image_AlienPixMap)& b)
{
    if (a->Width() != b->Width() || a->Height() != b->Height())
        return false;
    for (size_t y = 0; y < a->Height(); ++y)
        for (size_t x = 0; x < a->Width(); ++x)
            if (a->PixelColor(int(x), int(y)).GetRGB().Distance(b->PixelColor(int(x), int(y)).GetRGB()) > 1e-6)
                return false;
    return true;
}

using RendererInsides = TexturedView;

// Buffers made through the protected members are what the kernel's public
// getters report, hold every vertex, and draw the picture the kernel's own first
// draw makes: for a batch's segments, a solid's edges and its faces alike.
TEST_F(RendererInsides, BuffersMadeOutsideAFrameAreTheKernelsOwn)
{
    view_->Redraw();  // the view's GL context exists from its first frame on
    for (const auto& [kind, name] : {std::pair(Kind::Segments, "segments"), std::pair(Kind::Polylines, "polylines"),
                                     std::pair(Kind::Triangles, "triangles")}) {
        SCOPED_TRACE(name);
        const Handle(Segments) drawnByTheKernel = new Segments(false, nullptr, kind);
        context_->Display(drawnByTheKernel, 0, -1, false);
        const Handle(Image_AlienPixMap) kernels = Screenshot();
        const OpenGl_PrimitiveArray* kernelArray = OnlyArrayOf(drawnByTheKernel);
        ASSERT_TRUE(kernelArray);
        ASSERT_TRUE(kernelArray->IsInitialized());
        ASSERT_FALSE(kernelArray->AttributesVbo().IsNull());
        const bool kernelKeptData = !kernelArray->Attributes().IsNull();
        const int kernelVertices = kernelArray->AttributesVbo()->GetElemsNb();
        const bool kernelIndexed = !kernelArray->IndexVbo().IsNull();
        const size_t kernelCounted = RendererVertices(drawnByTheKernel);
        context_->Remove(drawnByTheKernel, false);

        const Handle(Segments) made = new Segments(false, nullptr, kind);
        context_->Display(made, 0, -1, false);
        const OpenGl_PrimitiveArray* array = OnlyArrayOf(made);
        ASSERT_TRUE(array);
        ASSERT_FALSE(array->IsInitialized());
        ASSERT_FALSE(array->Attributes().IsNull());
        const int vertices = array->Attributes()->NbElements;
        ASSERT_EQ(vertices, kind == Kind::Triangles ? kSegments + 1 : 2 * kSegments);
        ASSERT_FALSE(RendererBuffersMade(made));
        EXPECT_EQ(RendererVertices(made), size_t(vertices));

        ASSERT_TRUE(MakeRendererBuffers(context_, made));
        EXPECT_TRUE(RendererBuffersMade(made));
        EXPECT_TRUE(array->IsInitialized());
        ASSERT_FALSE(array->AttributesVbo().IsNull());
        EXPECT_TRUE(array->AttributesVbo()->IsValid());
        EXPECT_EQ(array->AttributesVbo()->GetElemsNb(), vertices);
        EXPECT_EQ(kernelVertices, vertices);
        EXPECT_EQ(!array->IndexVbo().IsNull(), kernelIndexed);
        EXPECT_EQ(RendererVertices(made), size_t(vertices));  // counted from the buffers now
        EXPECT_EQ(kernelCounted, size_t(vertices));
        // As after the kernel's first draw: no copy of the data kept.
        EXPECT_EQ(!array->Attributes().IsNull(), kernelKeptData);
        const OpenGl_VertexBuffer* buffers = array->AttributesVbo().get();
        EXPECT_TRUE(SamePixels(Screenshot(), kernels));
        EXPECT_EQ(array->AttributesVbo().get(), buffers);  // the frame took them as made
        context_->Remove(made, false);
    }
}

// The flush joins the group after its primitives, as an element of the
// renderer's own, changes nothing drawn, and goes with the group (its segments
// leave the count of those drawn with it).
TEST_F(RendererInsides, TheFlushIsAnElementOfTheGroupAfterItsPrimitives)
{
    const Handle(Segments) plain = new Segments(false);
    context_->Display(plain, 0, -1, false);
    const Handle(Image_AlienPixMap) without = Screenshot();
    context_->Remove(plain, false);

    const Handle(Segments) flushed = new Segments(true);
    context_->Display(flushed, 0, -1, false);
    const auto groups = GroupsOf(flushed);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].size(), 2u);
    EXPECT_TRUE(dynamic_cast<OpenGl_PrimitiveArray*>(groups[0][0]));
    EXPECT_FALSE(dynamic_cast<OpenGl_PrimitiveArray*>(groups[0][1]));
    EXPECT_TRUE(SamePixels(Screenshot(), without));

    bool gone = false;
    Handle(Segments) watched = new Segments(true, &gone);
    context_->Display(watched, 0, -1, false);
    ASSERT_EQ(GroupsOf(watched).at(0).size(), 3u);
    Screenshot();
    context_->Remove(watched, false);
    watched.Nullify();
    EXPECT_TRUE(gone);
}

}  // namespace
