// The three transforms on layer and drawing nodes, read back from OGRE's derived node state and
// compared with the matrices they were given.

#include "Draw3DFixture.h"

#include <array>
#include <cmath>
#include <iterator>

namespace TAVRO::Test {
namespace {

using Matrix = std::array<double, 16>;

// Rotation by `degrees` about the unit axis (x, y, z), scale s, then translation t.
Matrix Affine(double degrees, Ogre::Vector3 axis, Ogre::Vector3 s, Ogre::Vector3 t) {
    Ogre::Matrix3 r;
    r.FromAngleAxis(axis.normalisedCopy(), Ogre::Degree(static_cast<Ogre::Real>(degrees)));
    Matrix m{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m[row * 4 + column] = r[row][column] * s[column];
        }
        m[row * 4 + 3] = t[row];
    }
    m[15] = 1;
    return m;
}

Ogre::Matrix4 ToOgre(const Matrix& m) {
    Ogre::Matrix4 o;
    for (int i = 0; i < 16; ++i) {
        o[i / 4][i % 4] = static_cast<Ogre::Real>(m[i]);
    }
    return o;
}

Ogre::Matrix4 Translation(const Ogre::Vector3& v) {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m.setTrans(v);
    return m;
}

void ExpectMatrixNear(const Ogre::Matrix4& actual, const Ogre::Matrix4& expected) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(actual[row][column], expected[row][column], 1e-4f)
                << "row " << row << " column " << column;
        }
    }
}

Ogre::Matrix4 FullTransform(Ogre::SceneNode* node) {
    node->_update(true, true);
    return node->_getFullTransform();
}

const Matrix kCases[] = {
    Affine(0, Ogre::Vector3::UNIT_Z, Ogre::Vector3(1, 1, 1), Ogre::Vector3(0, 0, 0)),
    Affine(0, Ogre::Vector3::UNIT_Z, Ogre::Vector3(1, 1, 1), Ogre::Vector3(10, -20, 30)),
    Affine(90, Ogre::Vector3::UNIT_Z, Ogre::Vector3(1, 1, 1), Ogre::Vector3(1, 2, 3)),
    Affine(33, Ogre::Vector3(1, 2, 3), Ogre::Vector3(2, 0.5, 3), Ogre::Vector3(-5, 4, 1)),
    Affine(170, Ogre::Vector3(-1, 0.2, 0.4), Ogre::Vector3(0.25, 0.25, 0.25),
           Ogre::Vector3(100, 0, -7)),
};

TEST_F(Draw3DTest, LocalTransformPutsTheMatrixOnTheNode) {
    const GUID layer = NewLayer();
    const GUID drawing = NewCube();
    for (const Matrix& m : kCases) {
        ASSERT_TRUE(draw_->SetLocalTransform(&drawing, m.data()));
        ExpectMatrixNear(FullTransform(Named(drawing)), ToOgre(m));
        ASSERT_TRUE(draw_->SetLocalTransform(&layer, m.data()));
        ExpectMatrixNear(FullTransform(Named(layer)), ToOgre(m));
        const Matrix identity = kCases[0];
        ASSERT_TRUE(draw_->SetLocalTransform(&layer, identity.data()));
    }
}

TEST_F(Draw3DTest, TransformWithoutOriginAndWorldTransformAtOriginZeroEqualTheLocalOne) {
    NewLayer();
    const GUID drawing = NewCube();
    for (const Matrix& m : kCases) {
        ASSERT_TRUE(draw_->SetLocalTransform(&drawing, m.data()));
        const Ogre::Matrix4 local = FullTransform(Named(drawing));
        ASSERT_TRUE(draw_->SetLocalTransform(&drawing, kCases[3].data()));
        ASSERT_TRUE(draw_->SetTransform(&drawing, m.data(), false));
        ExpectMatrixNear(FullTransform(Named(drawing)), local);
        ASSERT_TRUE(draw_->SetLocalTransform(&drawing, kCases[3].data()));
        ASSERT_TRUE(draw_->SetWorldTransform(&drawing, m.data()));
        ExpectMatrixNear(FullTransform(Named(drawing)), local);
    }
}

TEST_F(Draw3DTest, SceneOriginMovesTheTransformsAsWritten) {
    NewLayer();
    const GUID drawing = NewCube();
    const std::vector<TAVRO::APP::System::MeshVertex> origin = {{100, -50, 25}};
    ASSERT_TRUE(host_->FitOriginToPoints(origin));
    // The host's origin is the offset that takes the fitted point to the scene's zero.
    const Ogre::Vector3 o(-100, 50, -25);
    for (const Matrix& m : kCases) {
        ASSERT_TRUE(draw_->SetTransform(&drawing, m.data(), true));
        ExpectMatrixNear(FullTransform(Named(drawing)), Translation(o) * ToOgre(m));
        ASSERT_TRUE(draw_->SetWorldTransform(&drawing, m.data()));
        ExpectMatrixNear(FullTransform(Named(drawing)),
                         Translation(o) * ToOgre(m) * Translation(-o));
    }
}

// Rotation and translation are applied in world space: a drawing in a moved, turned and scaled
// layer gets the matrix's rotation on top of the layer's, and its translation as a world offset
// from the layer's position.
TEST_F(Draw3DTest, DrawingInATransformedLayerTurnsAndMovesInWorldSpace) {
    const GUID layer = NewLayer();
    const GUID drawing = NewCube();
    const Matrix layerMatrix =
        Affine(90, Ogre::Vector3::UNIT_X, Ogre::Vector3(2, 2, 2), Ogre::Vector3(5, 6, 7));
    const Matrix drawingMatrix =
        Affine(45, Ogre::Vector3::UNIT_Z, Ogre::Vector3(1, 1, 1), Ogre::Vector3(1, 2, 3));
    ASSERT_TRUE(draw_->SetLocalTransform(&layer, layerMatrix.data()));
    ASSERT_TRUE(draw_->SetLocalTransform(&drawing, drawingMatrix.data()));
    Ogre::SceneNode* node = Named(drawing);
    node->_update(true, true);
    const Ogre::Quaternion layerTurn(Ogre::Degree(90), Ogre::Vector3::UNIT_X);
    const Ogre::Quaternion drawingTurn(Ogre::Degree(45), Ogre::Vector3::UNIT_Z);
    EXPECT_NEAR(node->_getDerivedPosition().distance(Ogre::Vector3(6, 8, 10)), 0, 1e-4);
    EXPECT_TRUE(node->_getDerivedOrientation().equals(drawingTurn * layerTurn, Ogre::Degree(0.1f)))
        << node->_getDerivedOrientation();
    EXPECT_NEAR(node->_getDerivedScale().distance(Ogre::Vector3(2, 2, 2)), 0, 1e-4);
}

// The node's own values after SetLocalTransform are exactly those that the host's split and
// OGRE's node calls in world space (reset, scale, rotate, translate) give a twin node below the
// same layer, whatever the layer's own placement.
TEST_F(Draw3DTest, LocalTransformGivesTheNodeWhatOgresWorldSpaceCallsGive) {
    const GUID layer = NewLayer();
    const GUID drawing = NewCube();
    Ogre::SceneNode* twin = Named(layer)->createChildSceneNode();
    const Matrix layerCases[] = {
        kCases[0],
        Affine(90, Ogre::Vector3::UNIT_X, Ogre::Vector3(2, 2, 2), Ogre::Vector3(5, 6, 7)),
        Affine(-37, Ogre::Vector3(0.3, -1, 2), Ogre::Vector3(0.5, 3, 1.25),
               Ogre::Vector3(-9, 1, 4)),
    };
    // The last round with both nodes taken off the layer, as a host may take a node away.
    for (size_t round = 0; round <= std::size(layerCases); ++round) {
        if (round < std::size(layerCases)) {
            ASSERT_TRUE(draw_->SetLocalTransform(&layer, layerCases[round].data()));
        } else {
            Named(layer)->removeChild(twin);
            Named(layer)->removeChild(Named(drawing));
        }
        for (const Matrix& m : kCases) {
            ASSERT_TRUE(draw_->SetLocalTransform(&drawing, m.data()));
            Ogre::Vector3 translation;
            Ogre::Vector3 scale;
            Ogre::Matrix4 rotation;
            ASSERT_TRUE(host_->DecomposeMatrix(ToOgre(m), translation, scale, rotation));
            twin->resetOrientation();
            twin->setPosition(0, 0, 0);
            twin->setScale(scale);
            twin->rotate(Ogre::Quaternion(rotation.linear()), Ogre::Node::TS_WORLD);
            twin->translate(translation, Ogre::Node::TS_WORLD);
            const Ogre::SceneNode* node = Named(drawing);
            EXPECT_EQ(node->getPosition(), twin->getPosition());
            EXPECT_EQ(node->getScale(), twin->getScale());
            EXPECT_EQ(node->getOrientation(), twin->getOrientation())
                << node->getOrientation() << " against " << twin->getOrientation();
        }
    }
    Named(layer)->addChild(twin);
    Named(layer)->addChild(Named(drawing));
}

TEST_F(Draw3DTest, TransformsFailForNullUnknownOrUnsplittableInput) {
    const GUID layer = NewLayer();
    const Matrix& m = kCases[2];
    const GUID null{};
    const GUID unknown = TAVRO::Platform::NewGuid();
    EXPECT_FALSE(draw_->SetLocalTransform(&null, m.data()));
    EXPECT_FALSE(draw_->SetLocalTransform(nullptr, m.data()));
    EXPECT_FALSE(draw_->SetWorldTransform(&unknown, m.data()));
    EXPECT_FALSE(draw_->SetTransform(&unknown, m.data(), true));
    EXPECT_FALSE(draw_->SetLocalTransform(&layer, nullptr));
    // A projective matrix cannot be split; the node keeps its state.
    ASSERT_TRUE(draw_->SetLocalTransform(&layer, m.data()));
    Matrix projective = m;
    projective[12] = 1;
    EXPECT_FALSE(draw_->SetLocalTransform(&layer, projective.data()));
    ExpectMatrixNear(FullTransform(Named(layer)), ToOgre(m));
}

} // namespace
} // namespace TAVRO::Test
