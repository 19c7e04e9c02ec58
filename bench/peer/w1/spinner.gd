extends Spatial
# Turns its node by 3 degrees about its own z axis every frame.

func _process(_delta):
	rotate_object_local(Vector3(0, 0, 1), deg2rad(3.0))
