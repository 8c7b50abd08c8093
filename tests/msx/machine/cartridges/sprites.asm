; What a game asks of the machine: 32 sprites of 16x16 over a Graphic I
; screen of noise patterns in grey on dark blue, each sprite moving by its
; own step every frame, while the three tone channels sweep and noise plays
; on the third. After FRAMES frames (0: never) everything stands still.
;
; RAM: C000h 'V' once still; C100h-C101h the frames moved.
        include "video.inc"

frames_moved    equ records
attributes      equ 0C200h          ; 32 sprites of y, x, pattern, colour
steps           equ 0C300h          ; 32 of dy, dx

start:
        di
        graphic1_registers 04h
        ld hl, 0000h
        ld bc, 0800h
        ld de, 0ACE1h
        call noise_to_vram
        ld hl, 2000h
        ld bc, 32
        ld a, 0E4h
        call fill_vram
        ld hl, 1800h
        ld bc, 0300h
        ld de, 1357h
        call noise_to_vram
        ld hl, 3800h
        ld bc, 0800h
        ld de, 0BEEFh
        call noise_to_vram
        ; Sprite i: y = 6i, x = 8i, pattern 4i, colour 2 + i mod 14;
        ; steps dy = 1 + i mod 3, dx = 1 + i mod 4.
        ld ix, attributes
        ld iy, steps
        ld b, 0
setup_sprite:
        ld a, b
        add a, a
        ld c, a
        add a, a
        add a, c
        ld (ix + 0), a
        ld a, b
        add a, a
        add a, a
        ld (ix + 2), a
        add a, a
        ld (ix + 1), a
        ld a, b
setup_colour:
        cp 14
        jr c, colour_found
        sub 14
        jr setup_colour
colour_found:
        add a, 2
        ld (ix + 3), a
        ld a, b
setup_dy:
        cp 3
        jr c, dy_found
        sub 3
        jr setup_dy
dy_found:
        inc a
        ld (iy + 0), a
        ld a, b
        and 3
        inc a
        ld (iy + 1), a
        ld de, 4
        add ix, de
        inc iy
        inc iy
        inc b
        ld a, b
        cp 32
        jr nz, setup_sprite
        ld hl, 0
        ld (frames_moved), hl
        ; The sound: tones on A, B and C, noise on C.
        ld a, 7
        out (0A0h), a
        ld a, 98h
        out (0A1h), a
        ld a, 6
        out (0A0h), a
        ld a, 12
        out (0A1h), a
        ld b, 3
        ld c, 8
volumes:
        ld a, c
        out (0A0h), a
        ld a, 12
        out (0A1h), a
        inc c
        djnz volumes
        call show_sprites
        set_register 1, 0C2h    ; display on, 16x16 sprites

frame:
        call wait_frame
        call show_sprites
        if FRAMES > 0
        ld hl, (frames_moved)
        ld de, FRAMES
        or a
        sbc hl, de
        jp z, finish
        endif
        ld hl, (frames_moved)
        inc hl
        ld (frames_moved), hl
        ; Move: y wraps within 0-191, x within 0-255.
        ld ix, attributes
        ld iy, steps
        ld b, 32
move_sprite:
        ld a, (ix + 0)
        add a, (iy + 0)
        cp 192
        jr c, y_kept
        sub 192
y_kept:
        ld (ix + 0), a
        ld a, (ix + 1)
        add a, (iy + 1)
        ld (ix + 1), a
        ld de, 4
        add ix, de
        inc iy
        inc iy
        djnz move_sprite
        ; Sweep: channel n's period = 100 + 37n + the frame's low byte.
        ld hl, (frames_moved)
        ld c, 0
        ld e, 100
sweep:
        ld a, c
        out (0A0h), a
        ld a, l
        add a, e
        out (0A1h), a
        ld a, c
        inc a
        out (0A0h), a
        xor a
        out (0A1h), a
        ld a, e
        add a, 37
        ld e, a
        inc c
        inc c
        ld a, c
        cp 6
        jr nz, sweep
        jr frame

show_sprites:
        ld hl, attributes
        ld de, 1B00h
        ld bc, 128
        jp copy_to_vram

        cartridge_end
