extends Spatial
# Builds W1 as bench/w1_workload.cpp does: 10,000 spinning nodes, a static ground box
# 100 x 1 x 100 m with its top at y = 0, 100 dynamic 1 m boxes of mass 1 in a 10 x 10 grid 2 m
# apart dropped from y = 5, 50 trigger areas of 2 x 2 x 2 m at y = 2.5 under the first 50 boxes
# counting every enter and exit. Physics at 50 steps a second, frames of a fixed 1/60 s
# (--fixed-fps 60); 1,000 frames timed from the first frame after set-up to the last.
# Arguments after "--": --scripts-only or --physics-only.

const Spinner = preload("res://spinner.gd")

var frames = 0
var t0 = 0
var enters = 0
var exits = 0
var label = ""

func box_shape(extents):
	var cs = CollisionShape.new()
	var shape = BoxShape.new()
	shape.extents = extents
	cs.shape = shape
	return cs

func _ready():
	var scripts = true
	var physics = true
	for a in OS.get_cmdline_args():
		if a == "--scripts-only":
			physics = false
			label = " (scripts only)"
		elif a == "--physics-only":
			scripts = false
			label = " (physics only)"
	if scripts:
		for i in range(10000):
			var n = Spatial.new()
			n.set_script(Spinner)
			add_child(n)
	if physics:
		var ground = StaticBody.new()
		ground.add_child(box_shape(Vector3(50, 0.5, 50)))
		ground.translation = Vector3(0, -0.5, 0)
		add_child(ground)
		for i in range(100):
			var p = Vector3((i % 10) * 2.0 - 9.0, 5.0, (i / 10) * 2.0 - 9.0)
			var b = RigidBody.new()
			b.mass = 1.0
			b.add_child(box_shape(Vector3(0.5, 0.5, 0.5)))
			b.translation = p
			add_child(b)
			if i < 50:
				var t = Area.new()
				t.add_child(box_shape(Vector3(1, 1, 1)))
				t.translation = Vector3(p.x, 2.5, p.z)
				t.connect("body_entered", self, "_on_enter")
				t.connect("body_exited", self, "_on_exit")
				add_child(t)

func _on_enter(_body):
	enters += 1

func _on_exit(_body):
	exits += 1

func _process(_delta):
	frames += 1
	if frames == 1:  # the set-up frame is over
		enters = 0
		exits = 0
		t0 = OS.get_ticks_usec()
	elif frames == 1001:
		var s = (OS.get_ticks_usec() - t0) / 1e6
		print("W1 peer frames=1000 wall_s=%.3f fps=%.1f enters=%d exits=%d%s" % [s, 1000.0 / s, enters, exits, label])
		get_tree().quit()
